/*
 * Plain functions through which the screens reach the global object, the audio bus and the view
 * scaler, keeping no state of their own. The three story and save functions share one lookup but
 * differ when it finds nothing: loadGame marks the running state fresh, saveGame returns false,
 * and loadScript does nothing and logs nothing.
 */
#include "menus/menu_calls.hpp"

#include <algorithm>

#include "engine/audio.hpp"
#include "engine/exact_clock.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"
#include "game/services.hpp"
#include "state/global.hpp"
#include "state/tables.hpp"

namespace menus {

namespace {
// The global object of n's tree (or of the running tree); null without one.
state::Global* global(const eng::Node* n) {
    // The node's own tree comes first; the running one is only the fallback.
    if (state::Global* g = state::Global::of(n)) return g;
    return state::Global::current();
}
}  // namespace

void loadGame(const eng::Node* n) {
    state::Global* g = global(n);
    if (!g) {
        eng::log_line("--- NO GLOBAL OBJECT: SAVE RECORD NOT READ ---");
        game::services().game().fresh = true;
        return;
    }
    g->load_game();  // says what it found on the console
}

bool saveGame(const eng::Node* n) {
    state::Global* g = global(n);
    if (!g) {
        eng::log_line("--- NO GLOBAL OBJECT: SAVE RECORD NOT WRITTEN ---");
        return false;
    }
    state::SaveResult r = g->save();
    if (!r.ok) eng::log_error("--- SAVE FAILED: " + r.message + " ---");
    return r.ok;
}

void loadScript(const eng::Node* n) {
    if (state::Global* g = global(n)) {
        g->loadSetup();
        g->loadScript();
    }
}

double masterDb() { return eng::Audio::get().get_bus_volume_db("Master"); }
void setMasterDb(double db) { eng::Audio::get().set_bus_volume_db("Master", db); }
// Relative to the current volume: from -95 dB, a delta of -10 stops at -100, and no step goes
// above 0.
void stepMasterDb(double delta) { setMasterDb(std::clamp(masterDb() + delta, -100.0, 0.0)); }
void setMasterMute(bool mute) { eng::Audio::get().set_bus_mute("Master", mute); }
bool masterMuted() { return eng::Audio::get().is_bus_mute("Master"); }


double viewWidth() { return eng::view_scaler().view_size_f().x; }
double viewHeight() { return eng::view_scaler().view_size_f().y; }

}  // namespace menus
