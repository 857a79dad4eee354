// The intro with the game's overlay registered: the game's overlay uncovers
// it and the game's dialogue view talks the player's "intro" chapter. The
// overlay's kind is registered in a child process only, so that the other
// whole-scene tests keep the overlays they were written for.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue_view/dialogue_view.hpp"
#include "engine/timer.hpp"
#include "game/overlay_api.hpp"
#include "menus/intro_scene.hpp"
#include "menus/menu_fixture.hpp"
#include "overlay/overlay.hpp"

namespace menustest {
namespace {

using menus::IntroScene;

class IntroView : public MenuTest {
protected:
    // The whole run; the first thing that goes wrong, or "".
    std::string talkThrough() {
        overlay::registerKinds();
        game->open("intro");
        auto* s = game->scene<IntroScene>();
        if (!s) return "no intro";
        auto* ov = dynamic_cast<game::OverlayApi*>(s->get_node("static"));
        if (!ov) return "the game's overlay is not \"static\"";
        dlg_view::DialogueView* v = s->dialogueView();
        if (!v || s->get_node("dialogue") != v || s->dialogue()) return "the game's view is not \"dialogue\"";
        game->steps(1);
        if (!ov->dotsHiding()) return "the scene does not open with the uncovering";
        if (!v->hasChapter("intro")) return "no intro chapter";
        int n = game->stepsUntil([&] { return v->talking(); }, framesFor(3.0));
        if (std::abs(n - framesFor(IntroScene::START_DELAY)) > 2) return "talk began at step " + std::to_string(n);
        // Taps anywhere move the talk on until the chapter ends.
        int taps = 0;
        while (v->talking() && taps < 200) {
            game->tap({200, 300});
            game->steps(20);
            ++taps;
        }
        if (v->talking()) return "still talking after 200 taps";
        if (taps <= 3) return "ended after " + std::to_string(taps) + " taps";
        if (s->endTimer()->is_stopped()) return "the end of the talk did not start the end timer";
        return "";
    }
};

TEST_F(IntroView, TalksThroughTheGamesViewUnderTheGamesOverlay) {
    EXPECT_EXIT(
        {
            std::string fault = talkThrough();
            std::fprintf(stderr, "%s\n", fault.empty() ? "talked through" : fault.c_str());
            std::fflush(stderr);
            std::_Exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "talked through");
}

}  // namespace
}  // namespace menustest
