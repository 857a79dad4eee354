#pragma once
// Input: events in view coordinates, held state, named actions.
//
// Kinds of event:
//   Touch        press or release of a finger (index, position)
//   Drag         a held finger moved (index, position, relative)
//   MouseButton  a mouse button other than the left one (button, pressed, position)
//   MouseMotion  the mouse moved with the left button up (position, relative)
//   Key          a key (keycode, name, pressed, echo)
// The left mouse button is finger 0: its press and release arrive as Touch
// events, and motion while it is held as Drag events, so touch and mouse are
// one kind of event on desktop. The right button stays a MouseButton event.
// Touches that SDL also mirrors as mouse events are taken once, as touches.
//
// Events go to the nodes of the tree through Node::_input, last child first
// (UI order), skipping nodes that do not run in the current pause state;
// SceneTree::set_input_as_handled() stops an event there.
//
// Headless runs inject events (inject_touch, inject_drag, ...), which take
// exactly the same path as events from SDL.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/view_scaler.hpp"

union SDL_Event;

namespace eng {

class SceneTree;

enum class MouseButton : int { None = 0, Left = 1, Right = 2, Middle = 3, WheelUp = 4, WheelDown = 5 };

struct InputEvent {
    enum class Type { Touch, Drag, MouseButton, MouseMotion, Key };
    Type type = Type::Touch;
    bool pressed = false;
    int index = 0;        // finger (Touch, Drag)
    Vec2 position;        // view coordinates
    Vec2 relative;        // Drag, MouseMotion
    int button_index = 0; // MouseButton: a MouseButton value
    int keycode = 0;      // Key: SDL keycode
    std::string key_name; // Key: SDL's name for the key ("Up", "Escape", "A", ...)
    bool echo = false;    // Key: auto-repeat

    // Touch or mouse-button press/release: "a press and a release" for the game.
    bool is_press_or_release() const { return type == Type::Touch || type == Type::MouseButton; }
    bool is_press() const { return is_press_or_release() && pressed; }
    bool is_release() const { return is_press_or_release() && !pressed; }
    // Drag or mouse motion: "a drag" for the game.
    bool is_drag() const { return type == Type::Drag || type == Type::MouseMotion; }
    bool is_key() const { return type == Type::Key; }
    // True when the event is bound to the action (press or release).
    bool is_action(const std::string& action) const;
    bool is_action_pressed(const std::string& action) const;
    bool is_action_released(const std::string& action) const;
};

class Input {
public:
    static Input& get();

    // --- actions ---
    void add_action(const std::string& action);
    void action_add_key(const std::string& action, int keycode);
    void action_add_mouse_button(const std::string& action, MouseButton button);
    bool has_action(const std::string& action) const { return actions_.count(action) > 0; }
    void clear_actions();
    // The game's actions, in place from the start: "Up", "Down", "Left",
    // "Right" (arrows and WASD), "RightClick" (right mouse button),
    // "ui_accept" (Enter, Space), "ui_cancel" (Escape, Back).
    void add_default_actions();
    bool event_matches(const InputEvent& e, const std::string& action) const;

    bool is_action_pressed(const std::string& action) const;
    // Pressed / released since the last step (true during the step that follows).
    bool is_action_just_pressed(const std::string& action) const;
    bool is_action_just_released(const std::string& action) const;
    // 1 when pressed, else 0.
    double get_action_strength(const std::string& action) const { return is_action_pressed(action) ? 1.0 : 0.0; }

    // --- held state ---
    bool is_key_pressed(int keycode) const { return keys_down_.count(keycode) > 0; }
    bool is_mouse_button_pressed(MouseButton b) const;
    bool is_touch_pressed(int finger) const { return touches_.count(finger) > 0; }
    Vec2 get_touch_position(int finger) const;
    Vec2 get_mouse_position() const { return mouse_pos_; }

    // --- feeding ---
    // The tree that receives events (nullptr: state only).
    void set_tree(SceneTree* t) { tree_ = t; }
    SceneTree* tree() const { return tree_; }
    // Window pixels -> view coordinates (the view scaler's mapping). The
    // default divides by nothing (window = view).
    void set_window_to_view(std::function<Vec2(Vec2)> map) { window_to_view_ = std::move(map); }
    Vec2 window_to_view(Vec2 p) const { return window_to_view_ ? window_to_view_(p) : p; }
    // Window size in pixels, for SDL's normalised touch positions.
    void set_window_size(Vec2 size) { window_size_ = size; }

    // Updates the held state, then dispatches to the tree.
    void parse_event(const InputEvent& e);
    // Translates one SDL event (mouse, touch, key); true when it was input.
    bool handle_sdl_event(const SDL_Event& e);

    // Injection, in view coordinates.
    void inject_touch(int finger, Vec2 pos, bool pressed);
    // A drag of a held finger; the relative motion is taken from its last
    // position when not given.
    void inject_drag(int finger, Vec2 pos);
    void inject_drag(int finger, Vec2 pos, Vec2 relative);
    // A mouse button; the left one becomes finger 0, as with a real mouse.
    void inject_mouse_button(MouseButton b, Vec2 pos, bool pressed);
    // Mouse motion; a drag of finger 0 while the left button is held.
    void inject_mouse_motion(Vec2 pos);
    void inject_key(int keycode, bool pressed, bool echo = false);
    // By SDL key name ("Up", "Escape", "W"); false when the name is unknown.
    bool inject_key(const std::string& key_name, bool pressed, bool echo = false);
    void inject_action(const std::string& action, bool pressed);

    // Releases every held key, button and touch without events (focus lost, tests).
    void reset_state();
    // A touch index for an SDL finger id (lowest free index while held).
    int finger_index(int64_t finger_id, bool allocate);

private:
    Input() { add_default_actions(); }
    uint64_t stamp() const;
    void set_action_state(const std::string& action, bool pressed);

    struct Binding {
        std::set<int> keys;
        std::set<int> buttons;
        // Held by injection or by bound inputs; counts sources that hold it.
        int held = 0;
        uint64_t pressed_stamp = 0, released_stamp = 0;
    };
    std::map<std::string, Binding> actions_;
    std::set<int> keys_down_;
    int buttons_down_ = 0;  // bit per MouseButton
    std::map<int, Vec2> touches_;
    std::map<int64_t, int> finger_ids_;
    Vec2 mouse_pos_;
    SceneTree* tree_ = nullptr;
    std::function<Vec2(Vec2)> window_to_view_;
    Vec2 window_size_ = kBaseViewSize;
    uint64_t own_stamp_ = 1;
};

}  // namespace eng
