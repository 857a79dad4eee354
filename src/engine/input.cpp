/*
 * Turns SDL events and injected input into InputEvents, tracks which keys, buttons, fingers and
 * named actions are held, and passes the events to the scene tree. Input from SDL and from the
 * inject calls ends in parse_event(), which updates state and then delivers; inject_action() is
 * the exception and changes only the action's state. The left mouse button travels as finger 0, so
 * mouse and touch share one path. Actions count the inputs holding them and stamp each change with
 * a frame number, which the "just" queries compare with the current stamp.
 */
#include "engine/input.hpp"

#include <SDL.h>

#include "engine/scene_tree.hpp"

namespace eng {

namespace {
// Same bit layout as parse_event() builds from button_index; both work on buttons_down_.
int button_bit(MouseButton b) { return 1 << int(b); }

MouseButton from_sdl_button(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::None;
    }
}
}  // namespace

bool InputEvent::is_action(const std::string& action) const { return Input::get().event_matches(*this, action); }
// Key repeats arrive with pressed set as well; without the echo test a held key would fire the
// action on each repeat.
bool InputEvent::is_action_pressed(const std::string& action) const {
    return pressed && !echo && is_action(action);
}
bool InputEvent::is_action_released(const std::string& action) const { return !pressed && is_action(action); }

Input& Input::get() {
    static Input in;
    return in;
}

// operator[] creates the action only if it is absent; existing bindings and held state stay.
void Input::add_action(const std::string& action) { actions_[action]; }

void Input::action_add_key(const std::string& action, int keycode) { actions_[action].keys.insert(keycode); }

void Input::action_add_mouse_button(const std::string& action, MouseButton button) {
    actions_[action].buttons.insert(int(button));
}

// Held counts vanish with the bindings while keys_down_ stays. If the actions are then bound
// again, releasing a key that was down finds held at 0 and changes nothing.
void Input::clear_actions() { actions_.clear(); }

// Adds to whatever is bound already, without clearing it first.
void Input::add_default_actions() {
    action_add_key("Up", SDLK_UP);
    action_add_key("Up", SDLK_w);
    action_add_key("Down", SDLK_DOWN);
    action_add_key("Down", SDLK_s);
    action_add_key("Left", SDLK_LEFT);
    action_add_key("Left", SDLK_a);
    action_add_key("Right", SDLK_RIGHT);
    action_add_key("Right", SDLK_d);
    action_add_mouse_button("RightClick", MouseButton::Right);
    action_add_key("ui_accept", SDLK_RETURN);
    action_add_key("ui_accept", SDLK_KP_ENTER);
    action_add_key("ui_accept", SDLK_SPACE);
    action_add_key("ui_cancel", SDLK_ESCAPE);
    // SDL reports the Android back button as this key.
    action_add_key("ui_cancel", SDLK_AC_BACK);
}

// Compares the input only, not whether it went down or up. Finger 0 stands for the left button;
// drags and mouse motion match no action.
bool Input::event_matches(const InputEvent& e, const std::string& action) const {
    auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    const Binding& b = it->second;
    switch (e.type) {
        case InputEvent::Type::Key: return b.keys.count(e.keycode) > 0;
        case InputEvent::Type::MouseButton: return b.buttons.count(e.button_index) > 0;
        case InputEvent::Type::Touch: return e.index == 0 && b.buttons.count(int(MouseButton::Left)) > 0;
        default: return false;
    }
}

uint64_t Input::stamp() const {
    // With frames() at 10, a press between steps is stamped 11, so it reads as just pressed in the
    // step during which frames() is 11. Without a tree the stamp is own_stamp_.
    SceneTree* t = tree_ ? tree_ : SceneTree::current();
    if (!t) return own_stamp_;
    // Events between steps belong to the step that follows.
    return t->in_step() ? t->frames() : t->frames() + 1;
}

bool Input::is_action_pressed(const std::string& action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && it->second.held > 0;
}

// A press and release sharing one stamp answer only as just released, since held is back at 0.
bool Input::is_action_just_pressed(const std::string& action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && it->second.held > 0 && it->second.pressed_stamp == stamp();
}

bool Input::is_action_just_released(const std::string& action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && it->second.held == 0 && it->second.released_stamp == stamp();
}

bool Input::is_mouse_button_pressed(MouseButton b) const { return (buttons_down_ & button_bit(b)) != 0; }

// A finger that is not down answers a default Vec2.
Vec2 Input::get_touch_position(int finger) const {
    auto it = touches_.find(finger);
    return it == touches_.end() ? Vec2{} : it->second;
}

// held counts inputs, not presses of the action. With Up on both the arrow and W, holding both
// gives 2; letting one go leaves 1 and the action stays pressed. Stamps are set only on the steps
// from 0 to 1 and from 1 to 0, and a surplus release is ignored so the count cannot go negative.
void Input::set_action_state(const std::string& action, bool pressed) {
    Binding& b = actions_[action];
    if (pressed) {
        if (b.held++ == 0) b.pressed_stamp = stamp();
    } else if (b.held > 0) {
        if (--b.held == 0) b.released_stamp = stamp();
    }
}

void Input::parse_event(const InputEvent& e) {
    // Held state first, so handlers see it already updated.
    switch (e.type) {
        case InputEvent::Type::Key: {
            // Leaves the switch only: a repeat changes no state but is still delivered to the tree
            // below.
            if (e.echo) break;
            const bool was = keys_down_.count(e.keycode) > 0;
            // Keeps counts balanced. Two downs followed by one up would otherwise leave held at 1
            // and the action stuck.
            if (e.pressed == was) break;
            if (e.pressed) keys_down_.insert(e.keycode);
            else keys_down_.erase(e.keycode);
            // set_action_state() looks the name up with operator[]; as the name is present, the
            // map gains no entry while it is being walked.
            for (auto& [name, b] : actions_)
                if (b.keys.count(e.keycode)) set_action_state(name, e.pressed);
            break;
        }
        case InputEvent::Type::MouseButton: {
            mouse_pos_ = e.position;
            const int bit = 1 << e.button_index;
            const bool was = (buttons_down_ & bit) != 0;
            if (e.pressed == was) break;
            if (e.pressed) buttons_down_ |= bit;
            else buttons_down_ &= ~bit;
            for (auto& [name, b] : actions_)
                if (b.buttons.count(e.button_index)) set_action_state(name, e.pressed);
            break;
        }
        case InputEvent::Type::Touch: {
            // Must be read before touches_ changes, or the test for a real transition below would
            // compare the new state with itself.
            const bool was = touches_.count(e.index) > 0;
            if (e.pressed) touches_[e.index] = e.position;
            else touches_.erase(e.index);
            // Only finger 0 drives actions, through their left-button bindings; a second down of
            // it merely moves the position.
            if (e.index == 0 && e.pressed != was) {
                for (auto& [name, b] : actions_)
                    if (b.buttons.count(int(MouseButton::Left))) set_action_state(name, e.pressed);
            }
            break;
        }
        case InputEvent::Type::Drag:
            // A drag never adds a finger, so touches_ holds just those that are down.
            if (touches_.count(e.index)) touches_[e.index] = e.position;
            if (e.index == 0) mouse_pos_ = e.position;
            break;
        case InputEvent::Type::MouseMotion: mouse_pos_ = e.position; break;
    }
    // A tree set on this object takes precedence over the current one. With neither, the state
    // above is still updated.
    SceneTree* t = tree_ ? tree_ : SceneTree::current();
    if (t) t->input_event(e);
}

void Input::inject_touch(int finger, Vec2 pos, bool pressed) {
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.index = finger;
    e.pressed = pressed;
    e.position = pos;
    if (finger == 0) mouse_pos_ = pos;
    parse_event(e);
}

void Input::inject_drag(int finger, Vec2 pos) {
    // The last position has to be fetched before parse_event() overwrites it. A finger that is not
    // down gets a relative move of zero.
    auto it = touches_.find(finger);
    Vec2 last = it != touches_.end() ? it->second : pos;
    inject_drag(finger, pos, pos - last);
}

void Input::inject_drag(int finger, Vec2 pos, Vec2 relative) {
    InputEvent e;
    e.type = InputEvent::Type::Drag;
    e.index = finger;
    e.position = pos;
    e.relative = relative;
    e.pressed = true;
    parse_event(e);
}

void Input::inject_mouse_button(MouseButton b, Vec2 pos, bool pressed) {
    if (b == MouseButton::Left) {
        // The left button is finger 0, as on a touch screen.
        const int bit = button_bit(b);
        // The Touch branch of parse_event() leaves buttons_down_ alone, so the bit is set here.
        // Mouse motion depends on it to become a drag while the button is held.
        if (pressed) buttons_down_ |= bit;
        else buttons_down_ &= ~bit;
        inject_touch(0, pos, pressed);
        return;
    }
    InputEvent e;
    e.type = InputEvent::Type::MouseButton;
    e.button_index = int(b);
    e.pressed = pressed;
    e.position = pos;
    parse_event(e);
}

void Input::inject_mouse_motion(Vec2 pos) {
    // Computed first, because delivering the event moves mouse_pos_ to pos.
    Vec2 rel = pos - mouse_pos_;
    if (is_mouse_button_pressed(MouseButton::Left)) {
        inject_drag(0, pos, rel);
        return;
    }
    InputEvent e;
    e.type = InputEvent::Type::MouseMotion;
    e.position = pos;
    e.relative = rel;
    parse_event(e);
}

void Input::inject_key(int keycode, bool pressed, bool echo) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.keycode = keycode;
    e.pressed = pressed;
    e.echo = echo;
    const char* n = SDL_GetKeyName(SDL_Keycode(keycode));
    e.key_name = n ? n : "";
    parse_event(e);
}

bool Input::inject_key(const std::string& key_name, bool pressed, bool echo) {
    SDL_Keycode k = SDL_GetKeyFromName(key_name.c_str());
    // An unknown name sends no event.
    if (k == SDLK_UNKNOWN) return false;
    inject_key(int(k), pressed, echo);
    return true;
}

void Input::inject_action(const std::string& action, bool pressed) { set_action_state(action, pressed); }

// Drops everything held without delivering or stamping a release. A key-up arriving later finds
// its key absent from keys_down_ and leaves the actions as they are. Bindings and the mouse
// position stay.
void Input::reset_state() {
    keys_down_.clear();
    buttons_down_ = 0;
    touches_.clear();
    finger_ids_.clear();
    for (auto& [name, b] : actions_) b.held = 0;
}

// Maps SDL's finger ids to small indices, giving a new finger the lowest free one. With fingers 0
// and 1 down, lifting the first frees 0, and the next finger to land becomes finger 0 again.
// Without allocate an unknown id answers -1.
int Input::finger_index(int64_t finger_id, bool allocate) {
    auto it = finger_ids_.find(finger_id);
    if (it != finger_ids_.end()) return it->second;
    if (!allocate) return -1;
    int idx = 0;
    for (bool taken = true; taken; ++idx) {
        taken = false;
        for (auto& [id, i] : finger_ids_)
            if (i == idx) { taken = true; break; }
        if (!taken) break;
    }
    finger_ids_[finger_id] = idx;
    return idx;
}

// True means the event type is handled here, even when this particular event is dropped; false
// leaves it to the caller.
bool Input::handle_sdl_event(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return true;  // already taken as a touch
            MouseButton b = from_sdl_button(ev.button.button);
            if (b == MouseButton::None) return true;
            inject_mouse_button(b, window_to_view({double(ev.button.x), double(ev.button.y)}),
                                ev.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
            Vec2 pos = window_to_view({double(ev.motion.x), double(ev.motion.y)});
            // Both ends go through window_to_view(), so the difference is measured in view units
            // like the position.
            Vec2 before = window_to_view({double(ev.motion.x - ev.motion.xrel), double(ev.motion.y - ev.motion.yrel)});
            if (is_mouse_button_pressed(MouseButton::Left)) {
                mouse_pos_ = pos;
                inject_drag(0, pos, pos - before);
            } else {
                InputEvent e;
                e.type = InputEvent::Type::MouseMotion;
                e.position = pos;
                e.relative = pos - before;
                parse_event(e);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // made from the mouse: taken as such
            // SDL gives finger coordinates as fractions of the window: x = 0.5 in a window 800
            // wide is 400.
            Vec2 win{double(ev.tfinger.x) * window_size_.x, double(ev.tfinger.y) * window_size_.y};
            Vec2 pos = window_to_view(win);
            if (ev.type == SDL_FINGERMOTION) {
                int idx = finger_index(int64_t(ev.tfinger.fingerId), false);
                // Motion of a finger whose landing was not recorded, or was forgotten by
                // reset_state(), is dropped.
                if (idx < 0) return true;
                Vec2 dwin{double(ev.tfinger.dx) * window_size_.x, double(ev.tfinger.dy) * window_size_.y};
                inject_drag(idx, pos, pos - window_to_view(win - dwin));
                return true;
            }
            const bool down = ev.type == SDL_FINGERDOWN;
            int idx = finger_index(int64_t(ev.tfinger.fingerId), down);
            if (idx < 0) return true;
            // The index is freed before the release is delivered; idx still carries it into the
            // event.
            if (!down) finger_ids_.erase(int64_t(ev.tfinger.fingerId));
            inject_touch(idx, pos, down);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            inject_key(int(ev.key.keysym.sym), ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
            return true;
        default: return false;
    }
}

}  // namespace eng
