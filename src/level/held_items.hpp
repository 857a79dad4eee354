#pragma once
// The item slot: what the player holds and what waits to be held next;
// using, throwing, setting down and dropping it; the thrown copies in flight,
// their trails and their landing; aim mode and the turrets' aimer mode.
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "level/effect_record.hpp"

namespace game {
struct PlayerApi;
struct PickupApi;
}  // namespace game

namespace lvl {

// A copy of a held item in flight.
struct ThrownRecord {
    eng::NodeRef<eng::Node2D> item;
    eng::Vec2 destination;
    bool homing = false;
    int itemId = -1;  // the item it was thrown as
    eng::NodeRef<eng::Node2D> source;  // the held pickup it was thrown from
};

class HeldItems {
public:
    // What the slot needs of the level that holds it.
    class Host {
    public:
        virtual ~Host() = default;
        // The level node: thrown copies and trails are made under it, and
        // rays and pools are asked through it.
        virtual eng::Node2D& stage() = 0;
        virtual game::PlayerApi* getPlayerNode() const = 0;
        virtual eng::Node2D* playerBody() const = 0;
        virtual eng::Node* cameraNode() const = 0;
        virtual eng::Node2D* overlayPart(game::LevelPart p) const = 0;
        virtual void showOverlay(game::LevelPart p, bool on) const = 0;
        virtual eng::Node2D* layer(const std::string& name) const = 0;
        virtual const game::NodeList& getMonsters() const = 0;
        virtual void addItem(eng::Node* pickup) = 0;
        virtual void addEffect(const EffectRecord& e) = 0;
        virtual eng::Node2D* genItem(int id, eng::Vec2 position) = 0;
        virtual void explode(eng::Vec2 pos) = 0;
        virtual void makeDustCloud(eng::Vec2 position) = 0;

    protected:
        Host() = default;
        Host(const Host&) = default;
        Host& operator=(const Host&) = default;
    };

    explicit HeldItems(Host& host) : host_(host) {}

    eng::Node2D* currentItem() const { return currentItem_.get(); }
    eng::Node2D* bufferedItem() const { return bufferedItem_.get(); }
    bool aimMode() const { return aimMode_; }
    // The player-placed turret the aim bar drives.
    eng::Node2D* aimer() const { return aimer_.get(); }
    const std::vector<ThrownRecord>& inFlight() const { return thrown_; }
    const game::NodeList& trails() const { return trails_; }

    void pickedUpItem(eng::Node* pickup);
    void useItem();
    void throwItem();
    void throwInPlace();
    void dropItem();
    // thrownAs: the id of the copy that landed; fromHeld: its pickup is still the held one.
    void throwItemFinished(int thrownAs = -1, bool fromHeld = true);
    void enterAimMode();
    void exitAimMode();
    void enterAimerMode(eng::Node* turret);
    void exitAimerMode();
    // A pickup that is gone stops waiting to be held next.
    void forgetBuffered(eng::Node* pickup) {
        if (bufferedItem_.get() == pickup) bufferedItem_.reset();
    }
    // A copy starts its flight.
    void launch(const ThrownRecord& rec) { thrown_.push_back(rec); }
    // The copies fly and land; their trails fade.
    void step(double delta);
    // The restart: aiming ends first (the player's own exit still sees the
    // item), then nothing is held and nothing waits.
    void stopAiming() { aimMode_ = false; }
    void clear();

private:
    void emptySlot();
    void showInSlot(game::PickupApi& pk);
    void placePlayerFlameThrower();
    void landSmoke(eng::Vec2 at);
    void landFlashbang(eng::Vec2 at);
    void landSnail(eng::Vec2 at);
    void aimHomingAt(game::PickupApi& pk, eng::Vec2 aimPos);
    // A thrown copy of the held item, flying from the player to the mark.
    eng::Node2D* makeThrownCopy(game::PickupApi& pk, eng::Vec2 fromPos, eng::Vec2 aimPos);
    void endAimAfterLast();
    void stepThrown(double delta);
    // Returns true when the homing copy is done.
    bool stepHoming(ThrownRecord& rec, double delta);
    void leaveTrail(const eng::Node2D& item);
    void stepTrails(double delta);
    bool landsFromHeld(const ThrownRecord& rec) const { return rec.source && rec.source == currentItem_; }
    // Where the player's aim mark is, or the player when it has none.
    eng::Vec2 aimPoint() const;

    Host& host_;
    eng::NodeRef<eng::Node2D> currentItem_;
    eng::NodeRef<eng::Node2D> bufferedItem_;
    eng::NodeRef<eng::Node2D> aimer_;
    bool aimMode_ = false;
    bool actionBtnShown_ = false;  // the action button as aiming found it
    std::vector<ThrownRecord> thrown_;
    game::NodeList trails_;
    game::NodeList homingTargets_;
    eng::Vec2 prevHomingTarget_;
    double homingTime_ = 0.0;
};

}  // namespace lvl
