#include "content/ContentRanges.h"

#include <map>
#include <string>

namespace Kelvo::Content {
namespace {
using Engine::NumberRanges;

// The effects of both the mine world and the player.
NumberRanges WithEffects(NumberRanges ranges) {
    ranges.insert({{"m_destroyDelay", {0, 30}},
                   {"m_startColor", {0, 1}},
                   {"m_burst", {0, 500}},
                   {"m_startSpeed", {0, 100}},
                   {"m_startLifetime", {0, 30}}});
    return ranges;
}

// The keys of a keyframed curve.
NumberRanges WithCurves(NumberRanges ranges) {
    ranges.insert({{"time", {0, 100}},
                   {"value", {-1000, 1000}},
                   {"inTangent", {-1e4, 1e4}},
                   {"outTangent", {-1e4, 1e4}}});
    return ranges;
}

const std::map<std::string, NumberRanges, std::less<>>& Tables() {
    static const std::map<std::string, NumberRanges, std::less<>> tables{
        {"boot.json", {{"m_targetFrameRate", {1, 240}}}},
        {"levels.json",
         {{"m_gapSize", {0, 5}},
          {"m_maxDepthFromHighestLayer", {0, 50}},
          {"m_levelHeightPaddingBottom", {0, 10}},
          {"m_size", {1, 10}}}},
        {"mine.json", WithCurves(WithEffects({{"m_health", {1, 100}},
                                              {"m_resourceAmount", {0, 100}},
                                              {"m_layerType", {0, 3}},
                                              {"m_weakPointCount", {0, 16}},
                                              {"Min", {0, 144}},
                                              {"Max", {0, 144}},
                                              {"m_pieces", {6, 12}},
                                              {"m_lifeTime", {0, 30}},
                                              {"m_force", {0, 5000}},
                                              {"m_interpolationTime", {0.01, 10}},
                                              {"m_size", {0, 500}},
                                              {"m_percetageInstantiatedOnStartUp", {0, 1}},
                                              {"WaterTemplateScale", {0.1, 100}},
                                              {"Position", {-1000, 1000}},
                                              {"WaterAmount", {0, 50}}}))},
        {"player.json", WithEffects({{"m_mass", {0.8, 4}},
                                     {"m_drag", {0, 10}},
                                     {"m_angularDrag", {0, 1e4}},
                                     {"Radius", {0.15, 0.45}},
                                     {"m_hitCooldown", {0, 2}},
                                     {"m_maxSpeed", {0.05, 10}},
                                     {"m_acceleration", {0, 100}},
                                     {"m_blockLayerMask", {1, 4294967295.0}},
                                     {"m_maxPowerLevel", {1, 10}},
                                     {"m_scaleGrowthMagnitude", {0, 1}}})},
        {"upgrades.json", WithCurves({{"m_maxLevel", {1, 100}},
                                      {"m_minCost", {0, 1e9}},
                                      {"m_maxCost", {0, 1e9}},
                                      {"m_baseBackgroundColor", {0, 1}}})},
        {"themes.json",
         {{"m_sky", {0, 1}},
          {"m_horizon", {0, 1}},
          {"m_fogRange", {0, 500}},
          {"m_ambient", {0, 1}},
          {"m_light", {0, 1}},
          {"m_water", {0, 1}},
          {"m_cloud", {0, 1}},
          {"m_earth", {0, 1}},
          {"m_top", {0, 1}},
          {"m_blade", {0, 1}},
          {"m_oreEarth", {0, 1}},
          {"m_oreTop", {0, 1}},
          {"m_floor", {0, 1}}}},
        {"time.json",
         {{"Type", {0, 0}},
          {"TransitionIntroDuration", {0, 10}},
          {"TransitionOutroDuration", {0, 10}},
          {"Duration", {0, 10}},
          {"Timescale", {0.01, 10}},
          {"m_defaultTimescale", {0.25, 10}},
          {"m_defaultFixedDeltaTime", {0.005, 0.1}}}},
    };
    return tables;
}
} // namespace

void RequireCurveKeys(const std::filesystem::path& file, const std::string& key, const Engine::Curve& curve) {
    if (curve.KeyCount() == 0)
        throw Engine::ContentError(file.string(), key + ".keys", "expected at least one key");
}

const Engine::NumberRanges& ContentRanges(const std::filesystem::path& file) {
    static const NumberRanges none;
    auto table = Tables().find(file.filename().string());
    return table == Tables().end() ? none : table->second;
}

} // namespace Kelvo::Content
