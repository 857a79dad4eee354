/*
 * Turns the current chapter into a route, looks up its two places and plays the route's animation.
 * enter() sets the targets; step() waits START_IN, starts the animation, trails the dots and moves
 * the camera. When the animation ends, routeEnded() sets exitIn_, and step() counts it down
 * through the label's fade, the cover and advanceStory().
 */
#include "story/travel_map.hpp"

#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/exact_clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace story {

namespace {
// The same seven names as in mapPlaces(); each must also be a node of the scene file, and enter()
// sets its opacity to 0 so that only the destination fades in.
constexpr const char* kPlaceNames[] = {"tunnels", "cult", "library", "hub", "forest", "nuke", "ruins"};
}

const std::vector<MapPlace>& mapPlaces() {
    static const std::vector<MapPlace> places = {
        {"hub", eng::Vec2{-145.9, 27.39}, {-64, 29}, 0.7},
        {"ruins", eng::Vec2{-90, 145.3}, {-63, 114}, 0.7},
        {"cult", eng::Vec2{21.81, -226.4}, {62, -244}, 0.7},
        {"library", eng::Vec2{-100.2, -207.1}, {-58, -68}, 0.7},
        {"forest", eng::Vec2{-130.4, -10.51}, {-39, -27}, 0.8},
        {"tunnels", eng::Vec2{127.2, 18.35}, {59, -2}, 0.7},
        {"nuke", std::nullopt, {64, -164}, 0.7},
    };
    return places;
}

// A return trip reuses the outbound animation: "ruinsToHub" plays "hubToRuins" backwards. Each
// `to` must name an entry of mapPlaces(), because enter() reads it unchecked.
const std::vector<MapRoute>& mapRoutes() {
    static const std::vector<MapRoute> routes = {
        {"hubToRuins", "hub", "ruins", "hubToRuins", false},
        {"ruinsToHub", "ruins", "hub", "hubToRuins", true},
        {"cultToRuins", "cult", "ruins", "cultToRuins", false},
        {"ruinsToCult", "ruins", "cult", "cultToRuins", true},
        {"cultToLibrary", "cult", "library", "cultToLibrary", false},
        {"libraryToNuke", "library", "nuke", "libraryToNuke", false},
        {"hubToForest", "hub", "forest", "hubToForest", false},
        {"forestToHub", "forest", "hub", "hubToForest", true},
        {"forestToCult", "forest", "cult", "forestToCult", false},
        {"cultToForest", "cult", "forest", "forestToCult", true},
        {"tunnelsToCult", "tunnels", "cult", "tunnelsToCult", false},
        {"cultToHub", "cult", "hub", "cultToHub", false},
        {"hubToCult", "hub", "cult", "cultToHub", true},
        {"tunnelsToHub", "tunnels", "hub", "tunnelsToHub", false},
        {"hubToTunnels", "hub", "tunnels", "tunnelsToHub", true},
    };
    return routes;
}

// The pointer leads into the static table, which is never changed, so it stays valid; an unknown
// name gives null.
const MapPlace* mapPlace(const std::string& name) {
    for (const auto& p : mapPlaces())
        if (name == p.name) return &p;
    return nullptr;
}

const MapRoute* mapRoute(const std::string& chapter) {
    for (const auto& r : mapRoutes())
        if (chapter == r.chapter) return &r;
    return nullptr;
}

TravelMap::TravelMap() : StoryScene("maplevel") {
    for (const char* n : {"static", "camera", "anim", "marker", "marker/foot", "steps"}) requireNode(n);
    for (const char* n : kPlaceNames) requireNode(n);
}

void TravelMap::enter() {
    game::Services& s = game::services();
    s.clearDashHistory();
    if (eng::SceneTree* t = get_tree()) t->set_paused(false);
    saveSoon();
    s.setChapterIfEmpty(DEFAULT_CHAPTER);
    if (game::OverlayApi* o = overlay()) o->hideDots();
    hideSanityDisplay();

    if (game::DustLayerApi* dust = overlay() ? overlay()->dustLayer() : nullptr) {
        game::DustSettings d;
        d.oddsMult = 0.01;
        d.ParticleMult = 10.0;
        d.redBase = 0, d.blueBase = 128, d.greenBase = 255;
        d.redAdd = 0, d.blueAdd = 27, d.greenAdd = 33;
        d.texture = "Assets/Effects/bokehsheet4.png";
        dust->setDustSettings(d);
        dust->recalc();
    }

    for (const char* n : kPlaceNames)
        if (auto* p = get_node_as<eng::Node2D>(n)) p->modulate.a = 0.0f;
    auto* cam = get_node_as<eng::Camera2D>("camera");
    cam->set_zoom({1.0, 1.0});
    cam->set_position({0, 0});
    if (game::OverlayApi* o = overlay()) o->setJoystickShown(false);

    // A chapter outside the table has no route: the marker stays where the file put it.
    if (const MapRoute* r = mapRoute(s.getChapter())) {
        const MapPlace* from = mapPlace(r->from);
        const MapPlace* to = mapPlace(r->to);
        if (from && from->markerStart) get_node_as<eng::Node2D>("marker")->set_position(*from->markerStart);
        label_ = eng::NodeRef<eng::Node2D>(get_node_as<eng::Node2D>(r->to));
        zoomLoc_ = to->cameraTarget;
        zoom_ = to->zoom;
        // Holds the animation's name, not the chapter's: for "ruinsToHub" it is "hubToRuins", with
        // reverse_ telling the direction. routeEnded() compares against it.
        currentChapter_ = r->animation;
        reverse_ = r->reverse;
    }
    auto* anim = get_node_as<eng::AnimationPlayer>("anim");
    anim->animation_finished.connect([this](const std::string& a) { routeEnded(a); }, this);
}

void TravelMap::routeEnded(const std::string& anim) {
    if (anim != currentChapter_) return;
    exitIn_ = ARRIVAL;
    if (auto* steps = get_node_as<eng::AudioPlayer>("steps")) steps->stop();
}

// The dot starts at scale 0 and step() grows it. dots_ lists those still growing, allDots_ keeps a
// reference to every dot placed; the node itself is handed over to add_child().
void TravelMap::placeDot() {
    auto* marker = get_node_as<eng::Node2D>("marker");
    auto* foot = get_node_as<eng::Node2D>("marker/foot");
    lastDotPlacedPos_ = marker->get_position();
    auto dot = std::make_unique<eng::Sprite>("dot", "Assets/Intermap/dot.png");
    dot->set_position(to_local(foot->get_global_position()));
    dot->set_scale({0, 0});
    dot->z_index = 8;
    eng::NodeRef<eng::Sprite> ref(dot.get());
    dots_.push_back(ref);
    allDots_.push_back(ref);
    add_child(std::move(dot));
}

void TravelMap::step(double delta) {
    auto* anim = get_node_as<eng::AnimationPlayer>("anim");
    auto* cam = get_node_as<eng::Camera2D>("camera");
    auto* marker = get_node_as<eng::Node2D>("marker");

    if (anim->is_playing() && zoomLoc_) {
        // A longer animation closes the gap faster: at 10 s and a delta of 0.1, k is 0.033, so
        // zoom and position cover 3.3% of what remains in that step.
        double k = anim->get_current_animation_length() * delta * 0.033;
        double z = cam->get_zoom().x + (zoom_ - cam->get_zoom().x) * k;
        cam->set_zoom({z, z});
        cam->set_position(cam->get_position() + (*zoomLoc_ - cam->get_position()) * k);
    }
    cam->make_current();
    // Both values lie above the dots' 8, so the marker is drawn over its trail.
    marker->z_index = marker->get_position().y < -7.0 ? 9 : 10;

    // Erasing shifts the next dot into slot i, so i only advances when a dot stays.
    for (size_t i = 0; i < dots_.size();) {
        eng::Sprite* d = dots_[i].get();
        if (!d) {
            dots_.erase(dots_.begin() + long(i));
            continue;
        }
        double e = dotEndScale(d->get_position().y);
        // The window is 0.2 wide and a step adds 2 * delta, so steps under 0.1 s cannot jump over
        // it. At y = 135 the end scale is 0.6: the dot grows past 0.5, then snaps.
        if (std::abs(d->get_scale().x - e) < 0.1) {
            d->set_scale({e, e});
            dots_.erase(dots_.begin() + long(i));
            continue;
        }
        d->set_scale(d->get_scale() + eng::Vec2{2.0 * delta, 2.0 * delta});
        ++i;
    }

    double s = perspective(marker->get_position().y);
    marker->set_scale({s, s});
    // The gap shrinks with the perspective: at y = -250 the scale is 0.5, so a dot falls after 6
    // units instead of 12. lastDotPlacedPos_ is empty until the walk starts, which keeps dots from
    // appearing early; s > 0 guards the division.
    if (lastDotPlacedPos_ && s > 0.0 && (marker->get_position() - *lastDotPlacedPos_).length() / s > DOT_GAP) placeDot();

    if (!started_) {
        start_ += delta;
        if (eng::timeReached(start_, START_IN)) {
            started_ = true;
            if (auto* steps = get_node_as<eng::AudioPlayer>("steps")) steps->play();
            placeDot();
            if (!currentChapter_.empty()) {
                if (reverse_) anim->play_backwards(currentChapter_);
                else anim->play(currentChapter_);
            }
        }
    }

    if (exitIn_ > 0.0) {
        // exitIn_ runs down from 3.5: the label is fully visible after 1 s (2.5 left), the cover
        // is asked for at 2.0 left, and the story moves on at 0.
        if (eng::Node2D* l = label_.get()) l->modulate.a = float(std::min(1.0, ARRIVAL - exitIn_));
        exitIn_ -= delta;
        if (!showedDots_ && exitIn_ <= 2.0 + eng::kTimeTolerance) {
            showedDots_ = true;
            if (game::OverlayApi* o = overlay()) o->showDots();
        }
        if (eng::timeUp(exitIn_)) {
            exitIn_ = 0.0;
            advanceStory();
        }
    }
}

}  // namespace story
