#include "app/story_walk.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/app.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "menus/intro_scene.hpp"
#include "menus/main_menu.hpp"
#include "state/global.hpp"
#include "state/property_lookup.hpp"
#include "state/save_record.hpp"
#include "state/story_progress.hpp"
#include "story/comic.hpp"
#include "story/nightmare.hpp"
#include "story/travel_map.hpp"

namespace cling {

namespace {

constexpr double kStep = 1.0 / 60.0;

// The blade's memories: side trips that keep the story pointer.
bool isVision(const std::string& scene) {
    return scene == "subway" || scene == "forest" || scene == "library" || scene == "office";
}

// Console lines that say a scene did not open.
bool saysSceneMissing(const std::string& line) {
    for (const char* mark : {"NOT IN THE GAME", "NOT BUILT", "COULD NOT BE BUILT", "COULD NOT BE OPENED", "SCENE NOT FOUND",
                             "NO SCENE"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

}  // namespace

StoryWalk::StoryWalk(eng::SceneTree& tree, state::Global& global, bool loyal, Picture picture)
    : tree_(tree), global_(global), loyal_(loyal), picture_(std::move(picture)) {}

StoryWalk::~StoryWalk() {
    if (started_) eng::set_log_sink({});
}

void StoryWalk::start() {
    state::GameState& g = global_.game;
    menus::MainMenu::resetForNewGame(g);
    // The choice of ending is the player's, in a conversation the walk does not hold.
    g.loyalToBlade = loyal_;
    global_.save();
    join();
    tree_.change_scene("intro");
}

void StoryWalk::join() {
    started_ = true;
    // Every console line still reaches the console; the walk reads them for
    // scenes that did not open.
    eng::set_log_sink([this](const std::string& l) {
        std::fprintf(stderr, "%s\n", l.c_str());
        heard(l);
    });
    enterEntry(global_.game.scriptPointer);
}

void StoryWalk::enterEntry(int entry) {
    WalkedEntry e;
    e.entry = entry;
    state::GameState row;
    row.mode = state::Mode::Story;
    row.scriptPointer = entry;
    e.expected = state::nextLevel(row, global_.tables);
    // Where the entry begins, to find it in a numbered series of screenshots.
    std::fprintf(stderr, "--- STORY WALK: ENTRY %d AT STEP %ld ---\n", entry, steps_);
    entries_.push_back(std::move(e));
    entrySteps_ = 0;
}

void StoryWalk::fault(const std::string& what) {
    if (entries_.empty()) faults_.push_back(what);
    else entries_.back().faults.push_back(what);
}

void StoryWalk::heard(const std::string& line) {
    if (!finished_ && saysSceneMissing(line)) heardMissing_.push_back(line);
}

void StoryWalk::placeHeard() {
    // A line that names its entry goes to it; the rest to the entry being walked.
    for (const std::string& l : heardMissing_) {
        WalkedEntry* to = entries_.empty() ? nullptr : &entries_.back();
        for (WalkedEntry& e : entries_)
            if (l.find("ENTRY " + std::to_string(e.entry) + " ") != std::string::npos) to = &e;
        if (to) to->faults.push_back(l);
        else faults_.push_back(l);
    }
    heardMissing_.clear();
}

void StoryWalk::sawScene(const std::string& name) {
    if (entries_.empty() || name.empty()) return;
    WalkedEntry& e = entries_.back();
    // The way in and the way out are no entry's own scene.
    if (name == "intro" || name == "mainmenu") return;
    // The visions and the first death's comic are side trips of their entry.
    const bool sideTrip = isVision(name) || (name == "comic" && e.expected != "comic");
    if (e.scene.empty() && !sideTrip) {
        e.scene = name;
        if (name != e.expected) fault("opened \"" + name + "\", its row names \"" + e.expected + "\"");
    } else if (name != e.scene) {
        e.sideTrips.push_back(name);
    }
}

void StoryWalk::tap() {
    for (bool pressed : {true, false}) {
        eng::InputEvent ev;
        ev.type = eng::InputEvent::Type::Touch;
        ev.pressed = pressed;
        ev.index = 0;
        ev.position = {208, 400};
        tree_.input_event(ev);
    }
}

void StoryWalk::act(eng::Node* root) {
    if (rootSteps_ == SETTLE_STEPS && picture_) {
        eng::Image img = picture_();
        if (!img.empty() && blank(img))
            fault("the screen is one colour " + std::to_string(SETTLE_STEPS) + " steps into \"" +
                  tree_.current_scene_name() + "\"");
    }
    if (rootSteps_ < SETTLE_STEPS) return;
    const bool tapTime = (rootSteps_ - SETTLE_STEPS) % TAP_EVERY == 0;
    if (auto* comic = dynamic_cast<story::Comic*>(root)) {
        if (comic->chapter() != "firstdeath") ending_ = comic->chapter();
        if (tapTime) comic->continuePressed();
        return;
    }
    if (dynamic_cast<menus::IntroScene*>(root)) {
        if (tapTime) tap();
        return;
    }
    // The travel map and the nightmare answer no end: they lead on by themselves.
    if (dynamic_cast<story::TravelMap*>(root) || dynamic_cast<story::Nightmare*>(root)) return;
    auto* scene = dynamic_cast<game::SceneController*>(root);
    if (!scene || ended_) return;
    state::GameState& g = global_.game;
    // A level that opens one of the blade's memories from its intro is let
    // open it; it is ended once the player is back from it.
    state::PropertyLookup look(global_.tables, g);
    const bool visionDue = !look.getText(state::Key::bladebackLevel).value_or("").empty() &&
                           entries_.back().sideTrips.empty() && !isVision(tree_.current_scene_name());
    if (visionDue) return;
    // The slow-time lesson plays again until it is learnt: the walk counts it learnt.
    if (state::getChapter(g, global_.tables) == "slowtime") g.usedTimeSlow = g.did5HitCombo = true;
    ended_ = true;
    scene->end();
}

void StoryWalk::step() {
    if (finished_ || !started_) return;
    ++steps_;
    state::GameState& g = global_.game;
    const int pointer = g.scriptPointer;
    const int last = entries_.empty() ? -1 : entries_.back().entry;
    const std::string scene = tree_.current_scene_name();

    if (pointer != last) {
        const int size = int(global_.tables.scripts.size());
        if (pointer == 0 && last == size - 1) {
            // The ending took the story back to its start: done once the menu is up.
            if (scene == "mainmenu") {
                finished_ = true;
                started_ = false;
                eng::set_log_sink({});
            } else if (double(++entrySteps_) * kStep > ENTRY_LIMIT) {
                fault("the main menu did not open after the ending");
                finished_ = true;
            }
            return;
        }
        if (pointer < last) {
            faults_.push_back("the story pointer went back from " + std::to_string(last) + " to " +
                              std::to_string(pointer));
            finished_ = true;
            return;
        }
        // Entries passed over opened no scene of their own.
        for (int skipped = last + 1; skipped < pointer; ++skipped) enterEntry(skipped);
        enterEntry(pointer);
        lastScene_.clear();
    }
    placeHeard();
    for (WalkedEntry& e : entries_)
        if (e.entry < pointer && e.scene.empty() && e.faults.empty()) e.faults.push_back("no scene opened");
    if (scene != lastScene_) {
        lastScene_ = scene;
        sawScene(scene);
    }

    eng::Node* root = game::services().getLevel();
    if (root_.get() != root) {
        root_ = eng::NodeRef<eng::Node>(root);
        rootSteps_ = 0;
        ended_ = false;
    }
    if (root && root->is_ready() && !root->is_queued_for_deletion()) {
        act(root);
        ++rootSteps_;
    }
    if (double(++entrySteps_) * kStep > ENTRY_LIMIT) {
        fault("did not lead on within " + std::to_string(int(ENTRY_LIMIT)) + " s");
        finished_ = true;
    }
}

int StoryWalk::failures() const {
    int n = int(faults_.size());
    for (const WalkedEntry& e : entries_)
        if (!e.ok() && !kEntriesStillMissing.count(e.entry)) ++n;
    return n;
}

std::string StoryWalk::line(const WalkedEntry& e) {
    std::string out = "ENTRY " + std::to_string(e.entry) + " ";
    if (e.scene.empty()) out += "MISSING";
    else if (!e.ok()) out += "FAILED " + e.scene;
    else out += e.scene;
    for (const std::string& trip : e.sideTrips) out += " +" + trip;
    for (const std::string& f : e.faults) out += " (" + f + ")";
    return out;
}

bool StoryWalk::blank(const eng::Image& img) {
    if (img.pixels.empty()) return true;
    const uint32_t first = img.pixels.front() & 0xFFFFFFu;
    for (uint32_t p : img.pixels)
        if ((p & 0xFFFFFFu) != first) return false;
    return true;
}

}  // namespace cling

namespace cling {

int runStoryWalk(eng::App& app, state::Global& global, bool loyal) {
    namespace fs = std::filesystem;
    std::error_code ec;
    global.saveDir = fs::temp_directory_path() / ("cling-walk-" + std::to_string(::getpid()));
    fs::remove_all(global.saveDir, ec);  // a folder left by a crashed run of a reused pid
    fs::create_directories(global.saveDir, ec);
    std::fprintf(stderr, "--- STORY WALK: progress is kept in %s, not in the save record ---\n",
                 global.saveDir.c_str());

    // Without a screenshot the program draws nothing: the walk keeps a frame of its own.
    std::unique_ptr<eng::Renderer> own;
    eng::Renderer* r = app.renderer();
    if (!r || r->is_null()) r = (own = eng::Renderer::create_headless()).get();
    StoryWalk walk(app.tree(), global, loyal, [&app, r] {
        r->render(app.tree());
        return r->read_pixels();
    });
    app.before_step = [&walk, &app] {
        walk.step();
        if (walk.finished()) app.request_quit(0);
    };
    walk.start();
    app.run();

    for (const WalkedEntry& e : walk.entries()) std::printf("%s\n", StoryWalk::line(e).c_str());
    for (const std::string& f : walk.faults()) std::printf("WALK %s\n", f.c_str());
    if (!walk.finished()) std::printf("WALK stopped before the story's end\n");
    state::GameState saved;
    const state::LoadResult got = state::loadGame(global.saveDir, saved);
    const bool read = got.found && !got.damaged;
    std::printf("ENDING %s\n", walk.ending().empty() ? "none" : walk.ending().c_str());
    std::printf("POINTER %s\n", read ? std::to_string(saved.scriptPointer).c_str() : "none");
    std::fflush(stdout);
    fs::remove_all(global.saveDir, ec);
    return walk.finished() && walk.failures() == 0 ? 0 : 1;
}

}  // namespace cling
