#pragma once
// The dialogue view's own talk button beside the portrait: a small framed
// arrow; a press inside it advances the conversation. Its outlines, when the
// game has them, are its children that answer game::ButtonOutlineApi.
#include "engine/node2d.hpp"

namespace dlg_view {

class DialogueView;

class TalkButton : public eng::Node2D {
public:
    explicit TalkButton(DialogueView& view);
    std::string get_class() const override { return "TalkButton"; }

    static constexpr double W = 34, H = 26;
    static constexpr int OUTLINES = 3;

    void resetOutlines();
    int outlineCount() const;
    // Scales the n-th outline (from 0) to nothing.
    void hideOutline(int n);
    // Whether a view point falls on the button.
    bool hits(eng::Vec2 viewPoint) const;
    void draw(eng::DrawList& list) override;

private:
    DialogueView& view_;
};

}  // namespace dlg_view
