#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.Time < b.Time;
}

// Cubic Hermite segment from `left` to `right` at `time` inside it.
float EvaluateSegment(const Keyframe& left, const Keyframe& right, float time) {
    const float span = right.Time - left.Time;
    if (span <= 0)
        return right.Value;
    // An infinite tangent marks a step: the left value holds until the right key.
    if (!std::isfinite(left.OutTangent) || !std::isfinite(right.InTangent))
        return left.Value;
    const float s = (time - left.Time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * left.Value + h10 * span * left.OutTangent + h01 * right.Value + h11 * span * right.InTangent;
}
} // namespace

Curve::Curve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    std::stable_sort(m_keys.begin(), m_keys.end(), EarlierKey);
}

float Curve::Evaluate(float time) const {
    if (m_keys.empty())
        return 0;
    // Written so that a NaN time also lands here: it has no segment to search for.
    if (!(time > m_keys.front().Time))
        return m_keys.front().Value;
    if (time >= m_keys.back().Time)
        return m_keys.back().Value;
    auto right = std::upper_bound(m_keys.begin(), m_keys.end(), Keyframe{time, 0, 0, 0}, EarlierKey);
    return EvaluateSegment(*(right - 1), *right, time);
}

void Curve::AddKey(Keyframe key) {
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key, EarlierKey);
    m_keys.insert(at, key);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float t0, float t1, float value) {
    return Curve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

} // namespace Engine
