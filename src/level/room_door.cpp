/*
 * Runs a door between rooms: a leaf sliding over three wall cells, a lock held by the living
 * monsters, a cover over the room behind and a camera that moves along as the player passes. open
 * remembers and empties the wall cells as the leaf starts, and the end of close writes them back.
 * Three areas notice who is near, timer and animation signals carry each action on, and
 * _physics_process counts down the waits. The level hears of the player at the door through
 * byDoor, byLockedDoor and leftDoor. reset prepares the door for another try, with its lock and
 * monster count.
 */
#include "level/room_door.hpp"

#include <algorithm>

#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/log.hpp"
#include "engine/rng.hpp"
#include "engine/shape.hpp"
#include "engine/timer.hpp"
#include "game/services.hpp"
#include "level/camera_calls.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/panel.hpp"
#include "level/tile_maps.hpp"
#include "engine/exact_clock.hpp"

namespace lvl {

namespace {
constexpr int kCoverZ = 49;  // above what the rooms hold, below the fog (50)
}  // namespace

namespace {
// Channels may exceed 1; draw caps them, so there kLocked shows as (1, 0, 0) and kUnlocked as (0,
// 1, 0.8).
constexpr eng::Color kLocked{1.6f, 0.0f, 0.0f, 1.0f};
constexpr eng::Color kUnlocked{0.0f, 1.6f, 0.8f, 1.0f};
constexpr double kCell = 32.0;
// Three cells of 32 span x 0 to 96, so the middle is 48 and the marks sit at 16, 48 and 80.
constexpr eng::Vec2 kMid{48.0, 16.0};

// Null also for a player node that offers no PlayerApi. Whether a player came at all is asked of
// asBody.
game::PlayerApi* asPlayer(eng::Node* n) {
    return n && n->get_class() == "Player" ? game::api<game::PlayerApi>(n) : nullptr;
}
// The player of either kind (the action player or the hub walker).
eng::Node2D* asBody(eng::Node* n) {
    return n && n->get_class() == "Player" ? dynamic_cast<eng::Node2D*>(n) : nullptr;
}
using game::ownerOf;

// Layer 0 keeps other areas from finding this one, and the full mask makes it notice every layer,
// so the handlers must sort out who entered.
eng::Area2D* makeArea(eng::Node2D* parent, const std::string& name, eng::Vec2 size) {
    auto* a = parent->make_child<eng::Area2D>(name);
    a->set_position(kMid);
    a->set_collision_layer(0);
    a->set_collision_mask(0xFFFFFFFFu);
    a->add_shape(eng::Shape2D::rectangle_size(size));
    return a;
}
}  // namespace

RoomDoor::RoomDoor() : eng::Node2D("door") {
    // The three marks fall on the three threshold cells of the gap.
    // In the door's frame the gap's cells lie along +x, a cell below its origin.
    leaf_ = make_child<eng::Node2D>("door");
    // The sliding leaf is also the middle mark that readCells looks up by the name "door", so the
    // cell comes out right only while the leaf is at rest.
    leaf_->set_position(kMid);
    make_child<eng::Node2D>("left")->set_position(kMid - eng::Vec2{kCell, 0});
    make_child<eng::Node2D>("right")->set_position(kMid + eng::Vec2{kCell, 0});
    button_ = make_child<eng::Node2D>("button");
    black_ = make_child<Panel>("black", eng::Rect2{}, eng::Color{0, 0, 0, 1});
    threshold_ = make_child<Panel>("threshold", eng::Rect2{kMid.x - 1.5 * kCell, 0, 3 * kCell, kCell * 0.25},
                                   eng::Color{0, 0, 0, 0.8f});
    black_->visible = threshold_->visible = false;
    // The cover hides everything in the room behind it: monsters, torches and
    // props draw above the floor and walls, so it draws above them all.
    black_->z_index = threshold_->z_index = kCoverZ;
    black_->z_as_relative = threshold_->z_as_relative = false;

    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    anim_->process_callback = eng::ProcessCallback::Physics;
    eng::Node2D* leaf = leaf_;
    // The tracks carry the offset from the rest place: opening takes x from 48 to 48 + 96 = 144,
    // closing takes it back, and y is kept.
    anim_->add_animation("open", OPEN_TIME)
        .add_track([leaf](double x) { leaf->set_position({kMid.x + x, leaf->get_position().y}); }, {{0.0, 0.0}, {OPEN_TIME, 3 * kCell}}, false, leaf);
    anim_->add_animation("close", OPEN_TIME)
        .add_track([leaf](double x) { leaf->set_position({kMid.x + x, leaf->get_position().y}); }, {{0.0, 3 * kCell}, {OPEN_TIME, 0.0}}, false, leaf);
    anim_->animation_finished.connect(
        [this](const std::string& n) {
            if (n == "open") onOpenFinished();
            if (n == "close") onCloseFinished();
        },
        this);

    openTimer_ = make_child<eng::Timer>("openTimer");
    openTimer_->one_shot = true;
    openTimer_->wait_time = FREEZE_TIME;
    openTimer_->process_callback = eng::ProcessCallback::Physics;
    openTimer_->timeout.connect([this] { onOpenTimer(); }, this);

    // Area signals hand over an area, so ownerOf finds whom it belongs to; body signals give the
    // node itself.
    eng::Area2D* lockArea = makeArea(this, "lockArea", {3 * kCell, 2 * kCell});
    lockArea->area_entered.connect([this](eng::Area2D* a) { onAreaEntered(ownerOf(a)); }, this);
    lockArea->area_exited.connect([this](eng::Area2D* a) { onAreaExited(ownerOf(a)); }, this);
    lockArea->body_entered.connect([this](eng::Node* b) { onBodyEntered(b); }, this);
    lockArea->body_exited.connect([this](eng::Node* b) { onBodyExited(b); }, this);
    eng::Area2D* cam = makeArea(this, "cameraMove", {3 * kCell, 6 * kCell});
    cam->area_entered.connect([this](eng::Area2D* a) { onCamZoneEntered(ownerOf(a)); }, this);
    cam->area_exited.connect([this](eng::Area2D* a) { onCamZoneExited(ownerOf(a)); }, this);
    eng::Area2D* crush = makeArea(this, "door_area", {3 * kCell, kCell});
    crush->area_entered.connect([this](eng::Area2D* a) { onCrushEntered(ownerOf(a)); }, this);
    crush->body_entered.connect([this](eng::Node* b) { onCrushEntered(b); }, this);
}

// The level found is kept while its reference is alive and it is still above this door; otherwise
// the climb is made again. levelFound_ is a bare pointer, to be used only after that test.
Level* RoomDoor::level() const {
    // Asked every step: a climb of plain parents beats a cast at each one.
    if (const eng::Node* held = levelHeld_.get(); held && held->is_ancestor_of(this)) return levelFound_;
    for (eng::Node* n = get_parent(); n; n = n->get_parent())
        if (auto* l = dynamic_cast<Level*>(n)) {
            levelHeld_ = eng::NodeRef<eng::Node>(n);
            levelFound_ = l;
            return l;
        }
    return nullptr;
}

eng::Node* RoomDoor::wallMap() const {
    Level* l = level();
    return l ? l->get_node("Walls") : nullptr;
}

bool RoomDoor::coverShown() const { return black_ && black_->visible; }

eng::Color RoomDoor::lockLightColour() const { return button_ ? button_->modulate : eng::Color{}; }

eng::Vec2i RoomDoor::world_to_map(eng::Vec2 position) const { return tiles::worldToMap(wallMap(), position); }

void RoomDoor::_ready() {
    sparkle_ = true;
    unlock(false);
    eng::Color bg = game::services().game().defaultBGColor;
    for (eng::Node2D* n : {black_, threshold_}) {
        if (!n->material) n->material = std::make_shared<eng::Material>();
        n->material->set("red", double(bg.r));
        n->material->set("green", double(bg.g));
        n->material->set("blue", double(bg.b));
    }
    if (auto* p = dynamic_cast<Panel*>(black_)) p->colour = eng::Color{bg.r, bg.g, bg.b, 1};
    setupBlack();
}

// Place and size are in cells of the door's frame: a roomWidth of 10 gives a cover 320 wide. These
// fields and hideRoom must be set before _ready, or this has to run again.
void RoomDoor::setupBlack() {
    if (!hideRoom) return;
    black_->visible = threshold_->visible = true;
    black_->modulate.a = threshold_->modulate.a = 1.0f;
    if (auto* p = dynamic_cast<Panel*>(black_))
        p->rect = eng::Rect2{blackStartX * kCell, blackStartY * kCell, roomWidth * kCell, roomHeight * kCell};
}

// The marks are read in world space, so a turned door finds its own cells. Only the left cell's
// orientation is kept and restoreCells gives it to all three, so they must be turned alike. Call
// it with the gap still walled: on an emptied one it would store the empty ids.
void RoomDoor::readCells() {
    eng::Node* map = wallMap();
    auto cellOf = [&](const char* mark) {
        auto* m = get_node_as<eng::Node2D>(mark);
        return tiles::worldToMap(map, m ? m->get_global_position() : get_global_position());
    };
    lPos = cellOf("left");
    mPos = cellOf("door");
    rPos = cellOf("right");
    gen::Cell l = tiles::getCell(map, lPos);
    lIndex = l.id;
    mIndex = tiles::getCell(map, mPos).id;
    rIndex = tiles::getCell(map, rPos).id;
    isXFlipped = l.flipX();
    isYFlipped = l.flipY();
    isTransposed = l.transpose();
}

void RoomDoor::restoreCells() {
    eng::Node* map = wallMap();
    uint8_t f = gen::cellFlags(isXFlipped, isYFlipped, isTransposed);
    tiles::setCell(map, lPos, lIndex, f);
    tiles::setCell(map, mPos, mIndex, f);
    tiles::setCell(map, rPos, rIndex, f);
}

void RoomDoor::setup() { readCells(); }

// ---- locking ------------------------------------------------------------------------

void RoomDoor::addMonster() {
    if (monsterCount == 0) lock();
    monsterCount += 1;
    ogMonsterCount = monsterCount;
}

// Only the last death gets past the early return. The door is not unlocked here: the 1.0 set at
// the end is counted down by _physics_process, which then unlocks with sound.
void RoomDoor::removeMonster() {
    monsterCount -= 1;
    if (monsterCount > 0) return;
    eng::log_line("SLOW3");
    Level* l = level();
    if (l)
        if (auto* o = l->overlay()) {
            if (game::services().propBool(state::Key::useGreenClearScreen).value_or(false))
                o->greenflash();
            else
                o->greenflash("", eng::Color{1, 0, 0, 1});
        }
    if (game::PlayerApi* p = l ? l->getPlayerNode() : nullptr) {
        p->unMakeRed(1.0);
        p->slowDrainSanity(false);
    }
    doorUnlockTimer = 1.0;
}

// unlock leaves ogLocked set, so reset locks a door again that had been locked before.
void RoomDoor::lock() {
    locked_ = true;
    ogLocked = true;
    button_->modulate = kLocked;
    sparkle_ = false;
}

// A silent unlock leaves out the event too. Clearing openedSinceLock gives the next open its slam
// and freeze again.
void RoomDoor::unlock(bool withSound) {
    locked_ = false;
    button_->modulate = kUnlocked;
    if (withSound) {
        game::services().playSound("unlock");
        calls::emitEvent("unlockDoor", std::to_string(roomNumber));
    }
    // A player already standing here causes no new enter signal, so the level is told now that the
    // lock is gone.
    if (inLockArea)
        if (Level* l = level()) l->byDoor(this, opened);
    sparkle_ = true;
    openedSinceLock = false;
}

// ---- opening and closing --------------------------------------------------------------

void RoomDoor::open() {
    Level* l = level();
    if (auto* n = api<game::NoteApi>(note_.get())) n->activate();
    // For the first opening since an unlock or reset: the player is frozen until openTimer_ fires.
    // Later openings go straight to the slide.
    if (!openedSinceLock) {
        openTimer_->start();
        if (inCamZone && l) l->exitAimMode();
        if (l) l->freezePlayer(false, false);
        game::services().playSound("slam");
        if (l) cam::shake(l->camera(), 0.15, 30, 30, false);
        openedSinceLock = true;
    }
    game::services().playSound("door");
    // Must come before the cells are emptied with -1, as restoreCells has only these values to put
    // back. The wall cells are gone from the start of the slide, not from its end.
    readCells();
    eng::Node* map = wallMap();
    for (eng::Vec2i c : {lPos, mPos, rPos}) tiles::setCell(map, c, -1);
    opening = true;
    calls::emitEvent("openDoor", std::to_string(roomNumber));
    anim_->play("open");
    // During the freeze the camera move is left to onOpenTimer; with no timer running it happens
    // now.
    if (inCamZone) {
        if (!openTimer_->is_stopped())
            incNoMatterWhat = true;
        else
            inc();
    }
}

// Unfreezing comes before the zone test, so a player outside the camera zone is freed too. opened
// may still be false here; onOpenFinished reports again once the leaf is aside.
void RoomDoor::onOpenTimer() {
    Level* l = level();
    if (l) l->unfreezePlayer(true, false);
    if (!inCamZone || !l) return;
    l->byDoor(this, opened);
    if (doorLeftRight) cam::zoomTo(l->camera(), 1.4);
    if (incNoMatterWhat) {
        incNoMatterWhat = false;
        inc();
    }
}

void RoomDoor::onOpenFinished() {
    opened = true;
    if (Level* l = level()) cam::shake(l->camera(), 0.15, 20, 5, false);
    black_->visible = threshold_->visible = false;
    if (inLockArea)
        if (Level* l = level()) l->byDoor(this, true);
}

// While closing is set, a monster entering door_area is crushed. The wall cells return only in
// onCloseFinished.
void RoomDoor::close() {
    anim_->play("close");
    closing = true;
    game::services().playSound("door");
}

void RoomDoor::onCloseFinished() {
    opened = false;
    closing = false;
    Level* l = level();
    if (l) cam::shake(l->camera(), 0.15, 20, 5, false);
    if (inLockArea && l) l->byDoor(this, false);
    leaf_->set_position({kMid.x, leaf_->get_position().y});
    restoreCells();
}

void RoomDoor::onCrushEntered(eng::Node* thing) {
    if (!closing || !thing || thing->get_class() != "Monster") return;
    auto* m = api<MonsterApi>(thing);
    if (!m) return;
    Level* l = level();
    if (game::PlayerApi* p = l ? l->getPlayerNode() : nullptr) p->sanityBoost(true);
    m->die(game::Kill{true});
}

// ---- the player at the door ------------------------------------------------------------

void RoomDoor::report() {
    Level* l = level();
    if (!l) return;
    if (locked_)
        l->byLockedDoor();
    else
        l->byDoor(this, opened);
}

// A spectral player is handed the door and not reported, so inLockArea stays false. A dashing one
// starts a 0.2 s wait, which stepPending turns into a report unless onAreaExited clears it first.
void RoomDoor::onAreaEntered(eng::Node* who) {
    if (!asBody(who)) return;
    game::PlayerApi* p = asPlayer(who);
    if (p && p->is_spectral()) {
        eng::log_line("SPEC");
        p->spectralDoor(this);
        return;
    }
    if (p && p->is_dashing()) {
        enteredInDashCount = 0.2;
        return;
    }
    inLockArea = true;
    report();
}

void RoomDoor::onAreaExited(eng::Node* who) {
    eng::Node2D* body = asBody(who);
    if (!body) return;
    game::PlayerApi* p = asPlayer(who);
    // The player has several areas: he has left only when none is inside.
    for (eng::Node* c : {get_node("lockArea")})
        if (auto* a = dynamic_cast<eng::Area2D*>(c))
            for (eng::Area2D* o : a->get_overlapping_areas())
                if (ownerOf(o) == body) return;
    // Takes back the door given to a spectral player. The dash wait is cleared below for a like
    // reason: stepPending would report a player who has gone.
    if (p) p->spectralDoor(nullptr);
    inLockArea = false;
    enteredInDashCount = 0;
    if (Level* l = level()) l->leftDoor();
}

void RoomDoor::onBodyEntered(eng::Node* who) {
    game::PlayerApi* p = asPlayer(who);
    if (!asBody(who) || (p && p->is_spectral())) return;
    inLockArea = true;
    report();
}

// Goes through onAreaExited, so a player whose body is out while one of his areas is still inside
// does not count as gone.
void RoomDoor::onBodyExited(eng::Node* who) {
    game::PlayerApi* p = asPlayer(who);
    if (!asBody(who) || (p && p->is_spectral())) return;
    onAreaExited(who);
}

void RoomDoor::stepPending(double delta) {
    if (eng::timeUp(enteredInDashCount)) return;
    enteredInDashCount -= delta;
    if (eng::timeUp(enteredInDashCount)) {
        enteredInDashCount = 0;
        inLockArea = true;
        report();
    }
}

// ---- the camera zone --------------------------------------------------------------------

void RoomDoor::onCamZoneEntered(eng::Node* who) {
    if (!asBody(who)) return;
    inCamZone = true;
    Level* l = level();
    bool openish = opened || opening;
    if (openish && !locked_ && doorLeftRight && l) cam::zoomTo(l->camera(), 1.4);
    if (openish) inc();
}

void RoomDoor::onCamZoneExited(eng::Node* who) {
    eng::Node2D* p = asBody(who);
    Level* l = level();
    if (!p || !l) return;
    cam::zoomout(l->camera());
    inCamZone = false;
    if (!inced) return;
    inced = false;
    bool right = p->get_global_position().x > get_global_position().x ||
                 (incedRight && p->get_global_position().x == get_global_position().x);
    if (incedLeft) incCam(right ? 0.83 : -0.17);
    else if (incedRight) incCam(right ? 0.17 : -0.83);
}

// Shifts the camera once per visit; inced blocks a second shift until the zone is left. The side
// of the first entry sets incedLeft or incedRight, which later visits go by. With incedRight the
// camera stands at 0 on the left, 0.83 in the zone and 1 on the right, so coming back from the
// right takes off 0.17 and leaving on the left the other 0.83.
void RoomDoor::inc() {
    if (!doorLeftRight || inced) return;
    Level* l = level();
    eng::Node2D* p = l ? l->player() : nullptr;
    if (!p) return;
    inced = true;
    double px = p->get_global_position().x, dx = get_global_position().x;
    // Exactly on the door's x counts as left, but as right once incedRight is set. onCamZoneExited
    // breaks the tie in the same way, so the shares add up.
    bool right = px > dx || (incedRight && px == dx);
    if (!incedLeft && !incedRight) {
        if (right) {
            incedLeft = true;
            incCam(-0.83);
        } else {
            incedRight = true;
            incCam(0.83);
        }
    } else if (incedLeft) {
        incCam(right ? -0.83 : 0.17);
    } else {
        incCam(right ? -0.17 : 0.83);
    }
}

void RoomDoor::incCam(double amount) {
    if (Level* l = level()) cam::incVertical(l->camera(), amount);
}

// ---- restart ------------------------------------------------------------------------------

void RoomDoor::reset() {
    incNoMatterWhat = false;
    openedSinceLock = false;
    openTimer_->stop();
    if (auto* n = api<game::NoteApi>(note_.get())) n->reset();
    sparkle_ = true;
    black_->visible = threshold_->visible = hideRoom;
    black_->modulate.a = threshold_->modulate.a = 1.0f;
    if (ogLocked) lock();
    // The leaf goes home before readCells, which measures the middle cell from it.
    leaf_->set_position({kMid.x, leaf_->get_position().y});
    anim_->stop();
    if (!opened) readCells();
    restoreCells();
    monsterCount = ogMonsterCount;
    closing = opened = opening = inCamZone = inced = inLockArea = false;
    // 100.0 is the idle mark, so an unlock still counting down is cancelled.
    doorUnlockTimer = 100.0;
}

// ---- every step ---------------------------------------------------------------------------

void RoomDoor::_physics_process(double delta) {
    aliveFor += delta;
    if (Level* l = level(); l && black_->material) {
        eng::Vec2 c = cam::screenCenter(l->camera());
        // A zoom of 0 or less counts as 1, which keeps the division valid. A centre of (600, 450)
        // gives (0.5, 0.5) at zoom 1 and (0.25, 0.25) at zoom 2.
        double z = l->lastCameraZoom() > 0 ? l->lastCameraZoom() : 1.0;
        // Written again only when it changes: a level's doors write it at every step.
        const eng::Vec2 at{c.x / (1200.0 * z), c.y / (900.0 * z)};
        // The material is compared as well, since a replaced one has not been given the value yet.
        if (black_->material != posWrittenTo_ || !eng::same_bits(at, posWritten_)) {
            black_->material->set("glob_pos2", at);
            posWrittenTo_ = black_->material;
            posWritten_ = at;
        }
    }
    if (doorUnlockTimer != 100.0) {
        doorUnlockTimer -= delta;
        if (eng::timeUp(doorUnlockTimer)) {
            doorUnlockTimer = 100.0;
            unlock(true);
        }
    }
    // A locked door follows its unlocked brother, but only after 2 s of life, so a brother not yet
    // locked at the start cannot open it. It does so silently, without a second sound or event.
    if (RoomDoor* b = brother.get())
        if (locked_ && eng::timePast(aliveFor, 2.0) && !b->locked()) unlock(false);
    // Locked doors are left out, or the flicker would paint over the red. Blue is c / 1.5 up to
    // 0.8: c = 0.6 gives 0.4, and c = 1.3 gives 0.8 in place of 0.87.
    if (flicker && !locked_) {
        flashTime -= delta;
        if (eng::timeUp(flashTime)) {
            float c = float(game::services().rng(game::Stream::Cosmetic).randf_range(0.0, 1.3));
            button_->modulate = eng::Color{0, c, std::min(std::max(c / 1.5f, 0.0f), 0.8f), 1};
            flashTime = game::services().rng(game::Stream::Cosmetic).randf_range(0.05, 0.1);
        }
    }
    stepPending(delta);
}

void RoomDoor::draw(eng::DrawList& list) {
    // The leaf: a bar across the gap, the lock light in its middle.
    eng::Vec2 o = leaf_->get_position();
    // With the leaf at rest at (48, 16) the bar covers x 0 to 96 and y 8 to 24.
    list.rect(eng::Rect2{o.x - 1.5 * kCell, o.y - kCell * 0.25, 3 * kCell, kCell * 0.5}, eng::Color{0.35f, 0.3f, 0.28f, 1});
    eng::Color b = button_->modulate;
    list.rect(eng::Rect2{o.x - 4, o.y - 4, 8, 8}, eng::Color{std::min(b.r, 1.0f), std::min(b.g, 1.0f), std::min(b.b, 1.0f), 1});
}

}  // namespace lvl
