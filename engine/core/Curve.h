#pragma once

#include "engine/core/Fields.h"

#include <vector>

namespace Engine {

// One key of a keyframed curve: cubic Hermite segments between keys use the out tangent of
// the left key and the in tangent of the right one.
struct Keyframe {
    float Time = 0;
    float Value = 0;
    float InTangent = 0;
    float OutTangent = 0;

    void Fields(FieldVisitor& v) {
        v("time", Time);
        v("value", Value);
        v("inTangent", InTangent);
        v("outTangent", OutTangent);
    }
};

// A keyframed curve, held flat before its first key and after its last.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    std::size_t KeyCount() const { return m_keys.size(); }
    void AddKey(Keyframe key); // keeps keys sorted by time

    // A straight line from (t0, v0) to (t1, v1).
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float t0, float t1, float value);
    // Smooth start and end (flat tangents).
    static Curve EaseInOut(float t0, float v0, float t1, float v1);

    void Fields(FieldVisitor& v) { v("keys", m_keys); }

private:
    std::vector<Keyframe> m_keys;
};

} // namespace Engine
