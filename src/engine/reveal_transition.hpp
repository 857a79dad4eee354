#pragma once
// How a typewriter's glyph comes in once it is typed: a short transition
// over its first moments, by name. "none" shows it at once, "fade" fades it
// in, "embers" lets it rise as a glowing ember that cools to its colour.
#include <functional>
#include <string>
#include <unordered_map>

namespace eng {

struct GlyphRecord;

struct RevealTransition {
    double duration = 0.0;  // seconds; 0 shows the glyph at once
    // t runs from 0 (just typed) to 1 (done).
    std::function<void(GlyphRecord&, double t)> apply;
};

class RevealTransitions {
public:
    static RevealTransitions& get();
    void add(const std::string& name, RevealTransition t);
    // Null for an unknown name.
    const RevealTransition* find(const std::string& name) const;

private:
    RevealTransitions();
    std::unordered_map<std::string, RevealTransition> table_;
};

}  // namespace eng
