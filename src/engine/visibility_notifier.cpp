#include "engine/visibility_notifier.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"

namespace eng {

namespace {
bool same_rect(const Rect2& a, const Rect2& b) {
    return same_bits(a.position, b.position) && same_bits(a.size, b.size);
}

void drop(std::vector<ViewSleeper*>& v, ViewSleeper* n) {
    auto at = std::find(v.begin(), v.end(), n);
    if (at == v.end()) return;
    *at = v.back();
    v.pop_back();
}
}  // namespace

ViewSleeper::~ViewSleeper() { unfile(); }

void ViewSleeper::file_asleep(Node& self, const Rect2& at, bool camera_bound) {
    if (filed_) {
        if (same_rect(at, filed_at_) && camera_bound == camera_bound_) return;
        filed_->sleepers().unfile(this, filed_at_);
    }
    filed_ = self.get_tree();
    filed_at_ = at;
    camera_bound_ = camera_bound;
    filed_->sleepers().file(filed_, this, at);
}

bool ViewSleeper::unfile() {
    if (!filed_) return false;
    filed_->sleepers().unfile(this, filed_at_);
    filed_ = nullptr;
    return true;
}

void ViewSleeper::note_entered(Node& self) { self.get_tree()->sleepers().entered(self, this); }

void ViewSleeper::placement_moved(const Node& self) {
    // While the branch is being detached the tree takes no new entries: it
    // leaves the tree, and entering again wakes it.
    if (!filed_) return;
    const Node* top = &self;
    while (top->get_parent()) top = top->get_parent();
    if (top == filed_->root()) view_met();
}

VisibilityNotifier2D::~VisibilityNotifier2D() = default;

void VisibilityNotifier2D::set_rect(Rect2 r) {
    if (same_rect(r, rect_)) return;
    rect_ = r;
    wake();
}

void VisibilityNotifier2D::set_may_sleep(bool on) {
    may_sleep_ = on;
    if (!on) wake();
}

Rect2 VisibilityNotifier2D::global_rect() const {
    Transform2D t = get_global_transform();
    Vec2 c[4] = {t.xform(rect_.position), t.xform({rect_.end().x, rect_.position.y}), t.xform(rect_.end()),
                 t.xform({rect_.position.x, rect_.end().y})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

Rect2 VisibilityNotifier2D::view_of(const SceneTree* tree) {
    const Vec2 view = view_scaler().view_size_f();
    if (Camera2D* cam = Camera2D::get_current(tree)) return cam->get_visible_rect(view);
    return {{0, 0}, view};
}

void VisibilityNotifier2D::check() {
    const Rect2 seen = view_of(get_tree());
    const Rect2 mine = global_rect();
    const bool now = is_inside_tree() && seen.intersects(mine);
    // Filed before the report: what a handler changes wakes it again.
    if (!now && is_inside_tree() && may_sleep_) sleep(mine);
    else wake();
    if (now == on_screen_) return;
    on_screen_ = now;
    if (now) screen_entered.emit();
    else screen_exited.emit();
}

void VisibilityNotifier2D::_physics_process(double) { check(); }

void VisibilityNotifier2D::sleep_if_unseen(const Rect2& view) {
    if (!may_sleep_ || on_screen_ || is_sleeping()) return;
    const Rect2 mine = global_rect();
    if (!view.intersects(mine)) sleep(mine);
}

void VisibilityNotifier2D::_enter_tree() {
    // Out of the tree it kept its rest: back in, it checks afresh.
    rest_passes(false, false);
    note_entered(*this);
}

void VisibilityNotifier2D::_exit_tree() {
    // Silent: the owner may be leaving too. The next entry reports afresh.
    on_screen_ = false;
    unfile();
}

void VisibilityNotifier2D::sleep(const Rect2& at) {
    file_asleep(*this, at);
    rest_passes(true, false);
}

void VisibilityNotifier2D::wake() {
    if (unfile()) rest_passes(false, false);
}

bool NotifierSleepers::cells(const Rect2& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
    const double fx0 = std::floor(r.position.x / kCell), fy0 = std::floor(r.position.y / kCell);
    const double fx1 = std::floor((r.position.x + r.size.x) / kCell);
    const double fy1 = std::floor((r.position.y + r.size.y) / kCell);
    // NaN fails every comparison: such a rect goes with the wide ones.
    if (!(fx1 - fx0 >= 0 && fy1 - fy0 >= 0 && (fx1 - fx0 + 1) * (fy1 - fy0 + 1) <= double(kMaxCells))) return false;
    if (!(std::fabs(fx0) < 1e9 && std::fabs(fy0) < 1e9 && std::fabs(fx1) < 1e9 && std::fabs(fy1) < 1e9)) return false;
    x0 = int64_t(fx0), y0 = int64_t(fy0), x1 = int64_t(fx1), y1 = int64_t(fy1);
    return true;
}

const Camera2D* ViewSleeper::plain_camera(const SceneTree* tree) {
    const Camera2D* cam = Camera2D::get_current(tree);
    if (!cam) return nullptr;
    const Vec2 z = cam->get_zoom();
    const Vec2 view = view_scaler().view_size_f();
    const bool plain = z.x > 0.0 && z.x == z.y && view.x >= kBaseViewSize.x && view.y >= kBaseViewSize.y;
    return plain ? cam : nullptr;
}

NotifierSleepers::CameraSeen NotifierSleepers::camera_now(const SceneTree* tree) {
    const Camera2D* cam = ViewSleeper::plain_camera(tree);
    return {cam, cam ? cam->generation() : 0};
}

void NotifierSleepers::file(const SceneTree* tree, ViewSleeper* n, const Rect2& r) {
    // Filed under a view not yet looked at: the last one seen may meet it.
    if (view_stale()) seen_view_ = {{NAN, NAN}, {NAN, NAN}};
    ++filed_;
    if (n->camera_bound_) {
        // Those filed before were filed under the camera of the last look;
        // a change since then wakes them all at the next.
        if (bound_.empty()) bound_seen_ = camera_now(tree);
        bound_.push_back(n);
    }
    int64_t x0, y0, x1, y1;
    if (!cells(r, x0, y0, x1, y1)) {
        wide_.push_back(n);
        return;
    }
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) grid_[key(x, y)].push_back(n);
}

void NotifierSleepers::unfile(ViewSleeper* n, const Rect2& r) {
    --filed_;
    if (n->camera_bound_) drop(bound_, n);
    int64_t x0, y0, x1, y1;
    if (!cells(r, x0, y0, x1, y1)) {
        drop(wide_, n);
        return;
    }
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) {
            auto it = grid_.find(key(x, y));
            if (it == grid_.end()) continue;
            drop(it->second, n);
            if (it->second.empty()) grid_.erase(it);
        }
}

void NotifierSleepers::wake_branch(Node* branch) {
    if (filed_ == 0) return;
    stack_.assign(1, branch);
    while (!stack_.empty()) {
        Node* n = stack_.back();
        stack_.pop_back();
        if (n->is_view_sleeper())
            if (auto* s = dynamic_cast<ViewSleeper*>(n)) s->view_met();
        for (const auto& c : n->children()) stack_.push_back(c.get());
    }
}

void NotifierSleepers::settle_entered(const SceneTree* tree) {
    if (entered_.empty()) return;
    const Rect2 view = VisibilityNotifier2D::view_of(tree);
    // Only one that would look in the next pass: in the tree, ready, and working.
    for (const Entered& e : entered_)
        if (Node* n = e.node.get())
            if (n->get_tree() == tree && n->is_ready() && n->is_physics_processing()) e.sleeper->sleep_if_unseen(view);
    entered_.clear();
}

uint64_t NotifierSleepers::view_version_now() { return view_version(); }

void NotifierSleepers::wake_in_view(const SceneTree* tree) {
    seen_version_ = view_version();
    const Rect2 view = VisibilityNotifier2D::view_of(tree);
    found_.clear();
    if (!bound_.empty()) {
        const CameraSeen now = camera_now(tree);
        if (!(now == bound_seen_) || !now.camera) {
            found_ = bound_;
            bound_seen_ = now;
        }
    }
    if (!same_rect(view, seen_view_)) {
        seen_view_ = view;
        // Every sleeper missed the view it last looked at; those the new one
        // meets would report now, so they go back into the walk.
        for (ViewSleeper* n : wide_)
            if (view.intersects(n->filed_at_)) found_.push_back(n);
        int64_t x0, y0, x1, y1;
        if (cells(view, x0, y0, x1, y1)) {
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x) {
                    auto it = grid_.find(key(x, y));
                    if (it == grid_.end()) continue;
                    for (ViewSleeper* n : it->second)
                        if (view.intersects(n->filed_at_)) found_.push_back(n);
                }
        } else {
            for (auto& [k, v] : grid_)
                for (ViewSleeper* n : v)
                    if (view.intersects(n->filed_at_)) found_.push_back(n);
        }
    }
    // One in several cells is found once for each: the first wake takes it out.
    for (ViewSleeper* n : found_)
        if (n->filed_) n->view_met();
}

}  // namespace eng
