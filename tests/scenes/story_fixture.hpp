#pragma once
// The game's tree as main builds it (every scene registered, the global
// nodes and the scene fallback in place), in story mode at a chosen entry.
#include <string>

#include "app/game_setup.hpp"
#include "menus/menu_fixture.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"

namespace storytest {

using menustest::framesFor;
using menustest::kCoverSteps;

// The first story entry whose scene and chapter are these (chapter "" for any).
inline int entryOf(const state::Tables& t, const std::string& scene, const std::string& chapter = "") {
    state::GameState g;
    g.mode = state::Mode::Story;
    for (int i = 0; i < int(t.scripts.size()); ++i) {
        g.scriptPointer = i;
        if (state::nextLevel(g, t) == scene && (chapter.empty() || state::getChapter(g, t) == chapter)) return i;
    }
    return -1;
}

class StoryTest : public menustest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        cling::register_scenes();
        cling::add_global_nodes(*game->tree);
        game->game().mode = state::Mode::Story;
    }
    void TearDown() override {
        eng::Input::get().reset_state();
        MenuTest::TearDown();
    }
    // The story moved on from `before`: past it, over only entries whose scene is not built yet.
    void expectAdvancedFrom(int before) {
        const int now = game->game().scriptPointer;
        EXPECT_GT(now, before);
        state::GameState g;
        g.mode = state::Mode::Story;
        for (int i = before + 1; i < now; ++i) {
            g.scriptPointer = i;
            EXPECT_FALSE(eng::SceneRegistry::get().has(state::nextLevel(g, tables()))) << "entry " << i << " was skipped";
        }
    }
    const state::Tables& tables() const { return game->global->tables; }
    void at(int entry) {
        ASSERT_GE(entry, 0);
        game->game().scriptPointer = entry;
        game->game().chapter.clear();
    }
};

}  // namespace storytest
