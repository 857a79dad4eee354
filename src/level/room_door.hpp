#pragma once
// A room door: stands in the exit gap between two rooms, keeps the room it
// leads into under a dark cover until it first opens, stays locked while the
// room it leads out of holds live monsters, and opens and closes by clearing
// and restoring the three threshold cells of the gap in the "Walls" map.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/level_api.hpp"

namespace eng {
class Area2D;
class AnimationPlayer;
class Timer;
}  // namespace eng

namespace lvl {

class Level;

class RoomDoor : public eng::Node2D, public game::DoorApi {
public:
    using ORIENTATION = game::ORIENTATION;

    RoomDoor();
    std::string get_class() const override { return "Door"; }

    bool locked() const override { return locked_; }
    // Woken when the door opens.
    const game::NodeList& hiddenMonsters() const { return hiddenMonsters_; }
    void addHiddenMonster(eng::Node* m) { hiddenMonsters_.emplace_back(m); }
    // Activated when the player opens it.
    const game::NodeList& playerTraps() const { return playerTraps_; }
    void addPlayerTrap(eng::Node* t) { playerTraps_.emplace_back(t); }
    // The note its opening reveals.
    eng::Node* note() const { return note_.get(); }
    void note(eng::Node* n) { note_ = n; }
    bool is_class(const std::string& c) const { return c == "Door"; }

    static constexpr double OPEN_TIME = 0.5;    // length of "open" and "close"
    static constexpr double FREEZE_TIME = 0.6;  // the opening timer: input held after a first opening

    bool hideRoom = false;
    int roomWidth = 0, roomHeight = 0;
    int blackStartX = 0, blackStartY = 0;
    int roomNumber = -1;
    ORIENTATION lastRoomOrient = ORIENTATION::North;
    bool doorLeftRight = false;
    eng::NodeRef<RoomDoor> brother;
    bool flicker = false;
    int monsterCount = 0;
    int ogMonsterCount = 0;
    bool ogLocked = false;
    double doorUnlockTimer = 100.0;
    bool opening = false;
    bool opened = false;
    bool closing = false;
    bool openedSinceLock = false;
    bool inLockArea = false;
    double enteredInDashCount = 0.0;
    bool inCamZone = false;
    bool inced = false;
    bool incedLeft = false, incedRight = false;
    bool incNoMatterWhat = false;
    double aliveFor = 0.0;
    double flashTime = 0.0;
    eng::Vec2i lPos, mPos, rPos;
    int lIndex = -1, mIndex = -1, rIndex = -1;
    bool isXFlipped = false, isYFlipped = false, isTransposed = false;

    // The cover over the room behind is showing (the room was never seen).
    bool coverShown() const;
    eng::Color lockLightColour() const;

    void setup();
    void setupBlack();
    void addMonster() override;
    void removeMonster() override;
    bool isOpen() const override { return opened; }
    eng::Node* cameraArea() const override { return get_node("cameraMove"); }
    void lock();
    void unlock(bool withSound = false);
    void open();
    void close();
    void reset();
    // The player reached the door (his areas or body entered the lock area).
    void onAreaEntered(eng::Node* player) override;
    void onAreaExited(eng::Node* player);
    void onBodyEntered(eng::Node* player);
    void onBodyExited(eng::Node* player);
    void onCamZoneEntered(eng::Node* player);
    void onCamZoneExited(eng::Node* player);
    // Something entered the crushing area.
    void onCrushEntered(eng::Node* thing);
    eng::Vec2i world_to_map(eng::Vec2 position) const;
    void inc();
    void incCam(double amount);

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    Level* level() const;
    eng::Node* wallMap() const;
    void readCells();
    void restoreCells();
    void report();
    void onOpenFinished();
    void onCloseFinished();
    void onOpenTimer();
    void stepPending(double delta);

    eng::Node2D* black_ = nullptr;
    eng::Node2D* threshold_ = nullptr;
    eng::Node2D* leaf_ = nullptr;
    eng::Node2D* button_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
    eng::Timer* openTimer_ = nullptr;
    bool coverVisible_ = false;
    bool sparkle_ = false;
    bool locked_ = false;
    game::NodeList hiddenMonsters_;
    game::NodeList playerTraps_;
    eng::NodeRef<eng::Node> note_;
    // The level last found above the door, kept while it still holds it.
    mutable eng::NodeRef<eng::Node> levelHeld_;
    mutable Level* levelFound_ = nullptr;
    // The screen place last written to the cover's material, and that
    // material (held, so that another is never taken for it).
    std::shared_ptr<eng::Material> posWrittenTo_;
    eng::Vec2 posWritten_;
};

}  // namespace lvl
