// The open conversation of the first story level at each window size: the
// box inside the view, its lines inside the box, and the talk buttons beside
// it rather than under it, for a short line and a tall one.
#include <gtest/gtest.h>

#include <string>

#include "characters/prisoner.hpp"
#include "dialogue_view/dialogue_box.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "dialogue_view/talk_button.hpp"
#include "engine/label.hpp"
#include "engine/typewriter.hpp"
#include "engine/view_scaler.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"
#include "played_level_fixture.hpp"

namespace {

struct WindowSize {
    int w, h;
};
// GoogleTest finds this operator by argument lookup, so it must stay in the namespace of
// WindowSize; a failing case then prints its parameter as 416x825 rather than as raw bytes.
std::ostream& operator<<(std::ostream& o, const WindowSize& s) { return o << s.w << "x" << s.h; }

// Shared edges count as inside: with an outer rect ending at x = 416, an inner one ending at
// exactly 416 passes and one ending at 416.5 fails.
bool inside(const eng::Rect2& outer, const eng::Rect2& r) {
    return r.position.x >= outer.position.x && r.position.y >= outer.position.y && r.end().x <= outer.end().x &&
           r.end().y <= outer.end().y;
}

class DialogueLayout : public PlayedLevelTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // The size is set here, before the test body opens the story entry.
    void SetUp() override {
        PlayedLevelTest::SetUp();
        eng::view_scaler().set_window_size(GetParam().w, GetParam().h);
    }
    // The view scaler outlives the test, so the size goes back to 416 by 825 or the next test
    // would start with this case's window.
    void TearDown() override {
        eng::view_scaler().set_window_size(416, 825);
        PlayedLevelTest::TearDown();
    }
    overlay::Overlay* overlayNode() const { return dynamic_cast<overlay::Overlay*>(level()->get_node("static")); }

    // Everything of the open box where it stands on the screen.
    void checkLayout(dlg_view::DialogueView* v, const std::string& what) {
        SCOPED_TRACE(what);
        const eng::Vec2 view = eng::view_scaler().view_size_f();
        const eng::Rect2 screen{{0, 0}, view};
        std::optional<eng::Rect2> box = v->boxOnScreen();
        // The rect is dereferenced from here on, so an empty optional has to stop the helper. A
        // failed ASSERT leaves only checkLayout, and the test itself goes on.
        ASSERT_TRUE(box.has_value()) << "no box shows";
        EXPECT_TRUE(inside(screen, *box)) << "the box leaves the view";

        overlay::OverlayButton* talk = overlayNode()->button("talk");
        ASSERT_TRUE(talk->is_visible_in_tree()) << "the talk button does not show";
        const eng::Rect2 t = talk->viewRect();
        EXPECT_TRUE(inside(screen, t)) << "the talk button leaves the view";
        EXPECT_FALSE(t.intersects(*box)) << "the talk button stands under the box";

        auto* own = dynamic_cast<dlg_view::TalkButton*>(v->talkButton());
        ASSERT_NE(own, nullptr);
        // The overlay's button must show, while the view's own may be hidden; its rect is checked
        // only when it is drawn.
        if (own->is_visible_in_tree()) {
            // The button's position is local to the view, so the view's transform carries it into
            // the coordinates that the box and the overlay button are compared in.
            const eng::Rect2 o{v->get_transform().xform(own->get_position()), {own->W, own->H}};
            EXPECT_TRUE(inside(screen, o)) << "the view's own talk button leaves the view";
            EXPECT_FALSE(t.intersects(o)) << "the two talk buttons overlap";
            EXPECT_FALSE(o.intersects(*box)) << "the view's own talk button stands over the box";
        }
    }
};

TEST_P(DialogueLayout, TheOpenBoxAndItsTalkButtonsStandApart) {
    ASSERT_NO_FATAL_FAILURE(openStoryEntry(0, 1409975608));
    auto* prisoner = dynamic_cast<characters::Prisoner*>(level()->get_node("abovecontainer2")->get_child(0));
    ASSERT_NE(prisoner, nullptr);
    dlg_view::DialogueView* v = prisoner->view();
    // Typing is left out on purpose: the wait loops add it, while the assert after the first wait
    // asks only for a box that is open and settled.
    auto ready = [&] { return v->active && !v->shrinking() && v->targetHeight() < 0 && !v->offscreen(); };
    for (int i = 0; i < 600 && !(ready() && !v->typing); ++i) tree.step();
    ASSERT_TRUE(ready()) << "the prisoner's greeting never showed";
    steps(30);
    checkLayout(v, "its greeting");

    // Lines long enough for a tall box, and a taller one.
    for (const char* line :
         {"They marched us down here in the dark and left us with the rats. I counted the days by the drip "
          "from the ceiling, until the drip stopped.",
          "Down here the dark has a weight to it. I counted the days by the drip "
          "from the ceiling, until the drip stopped. Then I counted my breaths, and then the steps of the "
          "things that walk the halls at night, and I stopped counting."}) {
        // Queued after what the prisoner still has to say.
        v->say(line);
        // Sixteen characters are enough to tell the two lines apart: "They marched us " against
        // "Down here the da".
        const std::string opening = std::string(line).substr(0, 16);
        // rfind from position 0 can match only at the start, so this asks whether the shown text
        // begins with the opening. Each press moves the talk on and then waits up to 900 steps for
        // the text to finish; 40 presses bound the loop if the line never comes.
        for (int press = 0; press < 40 && v->shownText().rfind(opening, 0) != 0; ++press) {
            v->talk(true);
            for (int i = 0; i < 900 && !(ready() && !v->typing); ++i) tree.step();
        }
        ASSERT_EQ(v->shownText().rfind(opening, 0), 0u) << "the line never showed";
        steps(30);
        auto* label = v->engine()->label();
        // Guards the case itself: with fewer than four lines the box would not be tall, and the
        // layout check would prove little.
        ASSERT_GE(label->get_line_count(), 4);
        checkLayout(v, "a line of " + std::to_string(label->get_line_count()) + " lines");
    }
}

// Test names may hold only letters, digits and underscores, hence the plain "x", and they must be
// unique, so a size can be listed only once.
INSTANTIATE_TEST_SUITE_P(Sizes, DialogueLayout,
                         ::testing::Values(WindowSize{416, 825}, WindowSize{800, 1000}, WindowSize{1200, 700},
                                           WindowSize{416, 600}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
