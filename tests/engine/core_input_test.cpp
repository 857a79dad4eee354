// Input: injected events reach nodes in UI order, the mouse acts as finger
// 0, SDL's mirrored events are not counted twice, actions and held state.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input.hpp"
#include "engine/scene_tree.hpp"

using namespace eng;

namespace {

// Feeds Input with raw SDL events and injected touches, drags and keys, and checks what the nodes
// of a tree receive. A Listener keeps each event and writes its name to a log that several nodes
// can share, so the order of names is the order of dispatch. Input is one object for the whole
// process while the tree is new for each test, so the fixture resets held state, bindings and
// window mapping, then points Input at the new tree before events are sent.
struct Listener : Node {
    // Not owned, and may be null when a test looks at got alone.
    std::vector<std::string>* log;
    std::vector<InputEvent> got;
    // The name is logged before the event is marked as handled, so the node that takes an event
    // still shows up in the log.
    bool handle = false;
    Listener(std::string n, std::vector<std::string>* l) : Node(std::move(n)), log(l) {}
    void _input(const InputEvent& e) override {
        got.push_back(e);
        if (log) log->push_back(name());
        if (handle) get_tree()->set_input_as_handled();
    }
};

struct CoreInput : ::testing::Test {
    SceneTree tree;
    Input& in = Input::get();
    void SetUp() override {
        in.reset_state();
        // Bindings are emptied before the defaults go in, so each test starts from the same set
        // whatever ran earlier.
        in.clear_actions();
        in.add_default_actions();
        in.set_tree(&tree);
        // With no mapping, window points reach the nodes unchanged.
        in.set_window_to_view({});
        // SDL gives finger positions as fractions of the window, and this size turns them into
        // points: 0.5, 0.5 becomes 208, 412.5.
        in.set_window_size({416, 825});
    }
    void TearDown() override {
        // Input outlives the fixture, so neither a mapping nor a held button may leak into the
        // next test.
        in.set_window_to_view({});
        in.reset_state();
    }
    // x and y are window pixels. The default which stands for an ordinary mouse; SDL_TOUCH_MOUSEID
    // marks events that SDL made from a touch.
    static SDL_Event mouse_button(uint32_t type, uint8_t button, int x, int y, uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event mouse_motion(int x, int y, int dx, int dy, uint32_t which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.which = which;
        return e;
    }
    // x and y run from 0 to 1 across the window, unlike the pixels of the mouse events.
    // SDL_MOUSE_TOUCHID as touch marks a finger that SDL made from the mouse.
    static SDL_Event finger(uint32_t type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

}  // namespace

TEST_F(CoreInput, LastChildFirstAndHandledStops) {
    std::vector<std::string> log;
    auto* a = tree.root()->make_child<Listener>("a", &log);
    a->make_child<Listener>("a1", &log);
    a->make_child<Listener>("a2", &log);
    auto* b = tree.root()->make_child<Listener>("b", &log);
    in.inject_touch(0, {10, 20}, true);
    // Siblings are asked last to first and children before their parent, the reverse of the order
    // in which they would be drawn if parents come first: b, then a2 and a1, then a.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a2", "a1", "a"}));
    log.clear();
    b->handle = true;  // the overlay on top takes the touch
    in.inject_touch(0, {10, 20}, false);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// The kept list of nodes that take input follows the tree between events:
// listeners under plain nodes, one added later, one moved; and a handler
// that sends an event of its own does not disturb the dispatch it is in.
TEST_F(CoreInput, ListenersFollowTheTreeAndAHandlerMaySendAnEvent) {
    std::vector<std::string> log;
    auto* plain = tree.root()->make_child<Node>("plain");
    plain->make_child<Node>("deeper")->make_child<Listener>("deep", &log);
    auto* top = tree.root()->make_child<Listener>("top", &log);
    in.inject_touch(0, {1, 1}, true);
    // deep is heard although the two nodes above it take no input themselves.
    EXPECT_EQ(log, (std::vector<std::string>{"top", "deep"}));

    log.clear();
    plain->make_child<Listener>("late", &log);
    // The moved node becomes the last child of plain, behind late, so it is asked before late.
    top->reparent(plain);
    struct Resender : Listener {
        using Listener::Listener;
        bool sent = false;
        void _input(const InputEvent& e) override {
            Listener::_input(e);
            if (sent) return;
            // Set before the nested event goes out; otherwise that event would come back here and
            // send another without end.
            sent = true;
            Input::get().inject_touch(1, {2, 2}, true);
        }
    };
    tree.root()->make_child<Resender>("resend", &log);
    in.inject_touch(0, {1, 1}, false);
    // The outer event reaches resend, which sends its own before returning. That nested dispatch
    // runs in full (resend, top, late, deep), and then the outer one goes on where it was (top,
    // late, deep). The list it walks must survive the inner pass.
    EXPECT_EQ(log, (std::vector<std::string>{"resend", "resend", "top", "late", "deep", "top", "late", "deep"}));
}

TEST_F(CoreInput, PausedAndSwitchedOffNodesAreSkipped) {
    std::vector<std::string> log;
    tree.root()->make_child<Listener>("play", &log);
    auto* overlay = tree.root()->make_child<Listener>("overlay", &log);
    // Process lets the overlay hear input while the tree is paused; play has no such mode and is
    // passed over.
    overlay->set_pause_mode(PauseMode::Process);
    auto* off = tree.root()->make_child<Listener>("off", &log);
    off->set_process_input(false);
    tree.set_paused(true);
    in.inject_touch(0, {1, 1}, true);
    EXPECT_EQ(log, (std::vector<std::string>{"overlay"}));
}

TEST_F(CoreInput, FreeingFromAHandlerWaitsForTheEndOfTheDispatch) {
    std::vector<std::string> log;
    auto* victim = tree.root()->make_child<Listener>("victim", &log);
    struct Killer : Listener {
        Node* victim;
        Killer(Node* v, std::vector<std::string>* l) : Listener("killer", l), victim(v) {}
        void _input(const InputEvent& e) override {
            Listener::_input(e);
            victim->queue_free();
        }
    };
    // The killer is the later sibling, so it is asked first and the victim is already queued when
    // its turn comes.
    tree.root()->make_child<Killer>(victim, &log);
    // A NodeRef turns false once its node is freed, which a raw pointer could not show.
    NodeRef<Node> ref(victim);
    in.inject_touch(0, {1, 1}, true);
    // The victim, queued for freeing, hears nothing more; it is gone afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
    // No tree step has run, so the freeing happened before inject_touch returned.
    EXPECT_FALSE(ref);
}

TEST_F(CoreInput, DragCarriesRelativeMotionAndHeldState) {
    auto* l = tree.root()->make_child<Listener>("l", nullptr);
    in.inject_touch(1, {100, 100}, true);
    EXPECT_TRUE(in.is_touch_pressed(1));
    in.inject_drag(1, {110, 95});
    ASSERT_EQ(l->got.size(), 2u);
    EXPECT_EQ(l->got[1].type, InputEvent::Type::Drag);
    EXPECT_TRUE(l->got[1].is_drag());
    EXPECT_EQ(l->got[1].index, 1);
    // inject_drag is given just the new position; the motion comes from the finger's last one: 110
    // - 100 = 10 and 95 - 100 = -5.
    EXPECT_EQ(l->got[1].relative, Vec2(10, -5));
    EXPECT_EQ(in.get_touch_position(1), Vec2(110, 95));
    in.inject_touch(1, {110, 95}, false);
    EXPECT_FALSE(in.is_touch_pressed(1));
}

TEST_F(CoreInput, LeftMouseIsFingerZeroRightStaysApart) {
    auto* l = tree.root()->make_child<Listener>("l", nullptr);
    in.handle_sdl_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60));
    in.handle_sdl_event(mouse_motion(55, 70, 5, 10));
    in.handle_sdl_event(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 55, 70));
    in.handle_sdl_event(mouse_motion(60, 70, 5, 0));
    // The right button gets its own event type and does not pass for a second finger.
    in.handle_sdl_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 60, 70));
    ASSERT_EQ(l->got.size(), 5u);
    EXPECT_EQ(l->got[0].type, InputEvent::Type::Touch);
    EXPECT_TRUE(l->got[0].is_press());
    EXPECT_EQ(l->got[0].index, 0);
    EXPECT_EQ(l->got[0].position, Vec2(50, 60));
    EXPECT_EQ(l->got[1].type, InputEvent::Type::Drag);
    EXPECT_EQ(l->got[1].relative, Vec2(5, 10));
    EXPECT_EQ(l->got[2].type, InputEvent::Type::Touch);
    EXPECT_TRUE(l->got[2].is_release());
    EXPECT_EQ(l->got[3].type, InputEvent::Type::MouseMotion);  // no button held
    // Free mouse motion also answers true to is_drag(), so code that needs a held finger or button
    // must look at the type as well.
    EXPECT_TRUE(l->got[3].is_drag());
    EXPECT_EQ(l->got[4].type, InputEvent::Type::MouseButton);
    EXPECT_EQ(l->got[4].button_index, int(MouseButton::Right));
    EXPECT_TRUE(l->got[4].is_press());  // a press like a touch press for the game
    // The event answers for its own button here, while the next line asks Input's held state. Both
    // have to agree.
    EXPECT_TRUE(l->got[4].is_action_pressed("RightClick"));
    EXPECT_TRUE(in.is_action_pressed("RightClick"));
}

TEST_F(CoreInput, TouchMirroredAsMouseCountsOnce) {
    auto* l = tree.root()->make_child<Listener>("l", nullptr);
    // A real touch, then the mouse events SDL makes from it.
    in.handle_sdl_event(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    // This and the next two carry SDL_TOUCH_MOUSEID. If they were taken, one tap would reach the
    // game as two presses.
    in.handle_sdl_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 208, 412, SDL_TOUCH_MOUSEID));
    in.handle_sdl_event(mouse_motion(210, 412, 2, 0, SDL_TOUCH_MOUSEID));
    in.handle_sdl_event(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 210, 412, SDL_TOUCH_MOUSEID));
    // And touch events SDL makes from the mouse are not taken either.
    in.handle_sdl_event(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    // Five events went in, and just the real finger came out.
    ASSERT_EQ(l->got.size(), 1u);
    EXPECT_EQ(l->got[0].type, InputEvent::Type::Touch);
    EXPECT_NEAR(l->got[0].position.x, 208, 1e-3);
    EXPECT_NEAR(l->got[0].position.y, 412.5, 1e-3);
}

TEST_F(CoreInput, FingersGetSmallIndexesAndWindowPointsMapToTheView) {
    // A scale-2 window with the view offset by (4, 0).
    in.set_window_size({840, 1650});
    // The right click below goes through this: (404 - 4) / 2 = 200 and 800 / 2 = 400.
    in.set_window_to_view([](Vec2 p) { return Vec2{(p.x - 4) / 2, p.y / 2}; });
    auto* l = tree.root()->make_child<Listener>("l", nullptr);
    in.handle_sdl_event(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    in.handle_sdl_event(finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f));
    in.handle_sdl_event(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    in.handle_sdl_event(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));  // takes the freed index 0
    in.handle_sdl_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 404, 800));
    ASSERT_EQ(l->got.size(), 5u);
    EXPECT_EQ(l->got[0].index, 0);
    EXPECT_EQ(l->got[1].index, 1);
    // The release still carries the finger's index, which becomes free for the next finger after
    // it. Finger 42 keeps index 1 throughout.
    EXPECT_EQ(l->got[2].index, 0);
    EXPECT_EQ(l->got[3].index, 0);
    // The fraction is scaled by the window first and mapped second: 0.5 * 840 = 420, then (420 -
    // 4) / 2 = 208.
    EXPECT_NEAR(l->got[0].position.x, 208, 1e-3);
    EXPECT_NEAR(l->got[0].position.y, 412.5, 1e-3);
    EXPECT_EQ(l->got[4].position, Vec2(200, 400));
}

TEST_F(CoreInput, ActionsHeldAndJustPressedAroundSteps) {
    // Keys can be given by name or by SDL code; this press by name is released by SDLK_UP further
    // down.
    in.inject_key("Up", true);
    EXPECT_TRUE(in.is_action_pressed("Up"));
    EXPECT_TRUE(in.is_action_just_pressed("Up"));
    bool seen_in_step = false;
    struct Reader : Node {
        bool* seen;
        explicit Reader(bool* s) : Node("r"), seen(s) {}
        // Reads the flag from inside a step, since a check between steps cannot tell whether the
        // step itself saw the press.
        void _physics_process(double) override { *seen = Input::get().is_action_just_pressed("Up"); }
    };
    tree.root()->make_child<Reader>(&seen_in_step);
    tree.step();
    EXPECT_TRUE(seen_in_step);  // the step after the press sees it as just pressed
    tree.step();
    // Just pressed lasts for one step, while the held state goes on until the release.
    EXPECT_FALSE(seen_in_step);
    EXPECT_TRUE(in.is_action_pressed("Up"));
    // W is bound too: releasing one of two held keys keeps the action held.
    in.inject_key(SDLK_w, true);
    in.inject_key(SDLK_UP, false);
    EXPECT_TRUE(in.is_action_pressed("Up"));
    // If a repeat counted as a second press, the single release below would leave the action held.
    in.inject_key(SDLK_w, true, /*echo=*/true);  // repeats change nothing
    in.inject_key(SDLK_w, false);
    EXPECT_FALSE(in.is_action_pressed("Up"));
    EXPECT_TRUE(in.is_action_just_released("Up"));
    // An unknown key name is refused through the return value.
    EXPECT_FALSE(in.inject_key("NoSuchKeyName", true));
    EXPECT_FALSE(in.is_action_pressed("Nope"));
}

TEST_F(CoreInput, KeyEventsCarryNamesAndEcho) {
    auto* l = tree.root()->make_child<Listener>("l", nullptr);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    // SDL sets repeat to non-zero for the key-downs it sends while a key stays held.
    e.key.repeat = 1;
    in.handle_sdl_event(e);
    ASSERT_EQ(l->got.size(), 1u);
    EXPECT_EQ(l->got[0].key_name, "Escape");
    EXPECT_TRUE(l->got[0].echo);
    EXPECT_FALSE(l->got[0].is_action_pressed("ui_cancel"));  // an echo is not a press
    // is_action() asks whether the key belongs to the action at all, so an echo still matches.
    EXPECT_TRUE(l->got[0].is_action("ui_cancel"));
}
