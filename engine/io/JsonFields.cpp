#include "engine/io/JsonFields.h"

#include "engine/core/Math.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonDocument.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Engine {
namespace {
std::string ErrorText(const std::string& file, const std::string& key, const std::string& detail) {
    if (key.empty())
        return fmt::format("{0}: {1}", file, detail);
    return fmt::format("{0}: key '{1}': {2}", file, key, detail);
}

std::string ChildPath(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : fmt::format("{0}.{1}", parent, name);
}

bool FitsInt32(const nlohmann::json& node) {
    if (node.is_number_unsigned())
        return node.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
    if (!node.is_number_integer())
        return false;
    auto number = node.get<std::int64_t>();
    return number >= std::numeric_limits<std::int32_t>::min() &&
           number <= std::numeric_limits<std::int32_t>::max();
}
} // namespace

ContentError::ContentError(std::string file, std::string key, std::string detail)
    : std::runtime_error(ErrorText(file, key, detail)), m_file(std::move(file)), m_key(std::move(key)),
      m_detail(std::move(detail)) {}

nlohmann::json LoadJsonFile(const std::filesystem::path& path) {
    std::string problem;
    std::optional<std::string> text = ReadWhole(path, ReadLimitBytes, &problem);
    if (!text)
        throw ContentError(path.string(), "", problem == MissingFile ? "file not found" : problem);
    JsonReadFault fault;
    std::optional<JsonDocument> document = ReadJsonDocument(*text, fault);
    if (!document)
        throw ContentError(path.string(), fault.Key, fault.Detail);
    // Which of two values of one key counts is not for the reader to guess.
    if (!document->Duplicates.empty())
        throw ContentError(path.string(), document->Duplicates.front(), "is listed twice");
    return std::move(document->Value);
}

// ---- JsonFieldReader ----

JsonFieldReader::JsonFieldReader(const nlohmann::json& object, std::string file, std::string keyPrefix,
                                 const NumberRanges* ranges)
    : m_file(std::move(file)), m_ranges(ranges) {
    if (!object.is_object())
        Fail(keyPrefix, "expected an object");
    m_frames.push_back({&object, std::move(keyPrefix), {}, 0, {}});
}

void JsonFieldReader::Fail(const std::string& path, std::string detail) const {
    throw ContentError(m_file, path, std::move(detail));
}

std::pair<const nlohmann::json*, std::string> JsonFieldReader::Take(std::string_view name) {
    Frame& frame = m_frames.back();
    if (name.empty()) {
        // Inside a list: the next element. BeginList sized the list to the array, so it exists.
        std::size_t index = frame.NextElement++;
        return {&(*frame.Node)[index], fmt::format("{0}[{1}]", frame.Path, index)};
    }
    std::string path = ChildPath(frame.Path, name);
    auto it = frame.Node->find(std::string(name));
    if (it == frame.Node->end())
        Fail(path, "missing");
    frame.Visited.emplace_back(name);
    return {&*it, std::move(path)};
}

void JsonFieldReader::CheckRange(std::string_view name, const std::string& path, double value) const {
    if (!std::isfinite(value))
        Fail(path, "expected a finite number");
    if (!m_ranges)
        return;
    std::string_view field = name.empty() ? std::string_view(m_frames.back().Name) : name;
    auto range = m_ranges->find(field);
    if (range == m_ranges->end())
        Fail(path, "has no sane range defined for it");
    if (value < range->second.Min || value > range->second.Max)
        Fail(path, fmt::format("expected {0} to {1}, not {2}", range->second.Min, range->second.Max, value));
}

void JsonFieldReader::RejectUnvisited(const Frame& frame) const {
    if (!frame.Node->is_object())
        return;
    for (const auto& [key, value] : frame.Node->items()) {
        if (std::find(frame.Visited.begin(), frame.Visited.end(), key) == frame.Visited.end())
            Fail(ChildPath(frame.Path, key), "unknown key");
    }
}

void JsonFieldReader::Finish() {
    RejectUnvisited(m_frames.front());
}

void JsonFieldReader::Leaf(std::string_view name, bool& value) {
    auto [node, path] = Take(name);
    if (!node->is_boolean())
        Fail(path, "expected true or false");
    value = node->get<bool>();
}

void JsonFieldReader::Leaf(std::string_view name, std::int32_t& value) {
    auto [node, path] = Take(name);
    if (!FitsInt32(*node))
        Fail(path, "expected an integer");
    value = node->get<std::int32_t>();
    CheckRange(name, path, value);
}

void JsonFieldReader::Leaf(std::string_view name, std::uint32_t& value) {
    auto [node, path] = Take(name);
    bool fits = (node->is_number_unsigned() && node->get<std::uint64_t>() <= 0xFFFFFFFFu) ||
                (node->is_number_integer() && node->get<std::int64_t>() >= 0 &&
                 node->get<std::int64_t>() <= 0xFFFFFFFF);
    if (!fits)
        Fail(path, "expected a non-negative integer");
    value = node->get<std::uint32_t>();
    CheckRange(name, path, value);
}

void JsonFieldReader::Leaf(std::string_view name, float& value) {
    auto [node, path] = Take(name);
    if (!node->is_number())
        Fail(path, "expected a number");
    const double number = node->get<double>();
    if (std::fabs(number) > std::numeric_limits<float>::max())
        Fail(path, "expected a finite number");
    CheckRange(name, path, number);
    value = static_cast<float>(number);
}

void JsonFieldReader::Leaf(std::string_view name, std::string& value) {
    auto [node, path] = Take(name);
    if (!node->is_string())
        Fail(path, "expected a string");
    value = node->get<std::string>();
}

template <int N, class Vec>
void JsonFieldReader::ReadVector(std::string_view name, Vec& value, bool integers) {
    auto [node, path] = Take(name);
    auto isElement = [&](const nlohmann::json& element) {
        return integers ? FitsInt32(element) : element.is_number();
    };
    if (!node->is_array() || node->size() != N || !std::all_of(node->begin(), node->end(), isElement))
        Fail(path, fmt::format("expected {0} {1}", N, integers ? "integers" : "numbers"));
    for (int i = 0; i < N; ++i) {
        const double number = (*node)[i].template get<double>();
        const std::string elementPath = fmt::format("{0}[{1}]", path, i);
        if (std::fabs(number) > std::numeric_limits<float>::max())
            Fail(elementPath, "expected a finite number");
        CheckRange(name.empty() ? std::string_view(m_frames.back().Name) : name, elementPath, number);
        value[i] = (*node)[i].template get<typename Vec::value_type>();
    }
}

void JsonFieldReader::Leaf(std::string_view name, glm::vec2& value) {
    ReadVector<2>(name, value, false);
}
void JsonFieldReader::Leaf(std::string_view name, glm::vec3& value) {
    ReadVector<3>(name, value, false);
}
void JsonFieldReader::Leaf(std::string_view name, glm::vec4& value) {
    ReadVector<4>(name, value, false);
}
void JsonFieldReader::Leaf(std::string_view name, glm::ivec3& value) {
    ReadVector<3>(name, value, true);
}

void JsonFieldReader::Leaf(std::string_view name, glm::quat& value) {
    glm::vec3 degrees(0);
    ReadVector<3>(name, degrees, false);
    value = FromEuler(degrees);
}

bool JsonFieldReader::BeginRecord(std::string_view name) {
    auto [node, path] = Take(name);
    if (!node->is_object())
        Fail(path, "expected an object");
    m_frames.push_back({node, std::move(path), {}, 0, {}});
    return true;
}

void JsonFieldReader::EndRecord() {
    RejectUnvisited(m_frames.back());
    m_frames.pop_back();
}

std::size_t JsonFieldReader::BeginList(std::string_view name, std::size_t) {
    auto [node, path] = Take(name);
    if (!node->is_array())
        Fail(path, "expected an array");
    m_frames.push_back({node, std::move(path), {}, 0, std::string(name)});
    return node->size();
}

void JsonFieldReader::EndList() {
    m_frames.pop_back();
}

// ---- JsonFieldWriter ----

JsonFieldWriter::JsonFieldWriter() {
    m_stack.push_back(&m_root);
}

nlohmann::ordered_json& JsonFieldWriter::Put(std::string_view name, nlohmann::ordered_json value) {
    nlohmann::ordered_json& parent = *m_stack.back();
    if (parent.is_array()) {
        parent.push_back(std::move(value));
        return parent.back();
    }
    return parent[std::string(name)] = std::move(value);
}

void JsonFieldWriter::Leaf(std::string_view name, glm::vec2& v) {
    Put(name, {v.x, v.y});
}
void JsonFieldWriter::Leaf(std::string_view name, glm::vec3& v) {
    Put(name, {v.x, v.y, v.z});
}
void JsonFieldWriter::Leaf(std::string_view name, glm::vec4& v) {
    Put(name, {v.x, v.y, v.z, v.w});
}
void JsonFieldWriter::Leaf(std::string_view name, glm::ivec3& v) {
    Put(name, {v.x, v.y, v.z});
}

void JsonFieldWriter::Leaf(std::string_view name, glm::quat& value) {
    glm::vec3 degrees = ToEuler(value);
    Put(name, {degrees.x, degrees.y, degrees.z});
}

bool JsonFieldWriter::BeginRecord(std::string_view name) {
    m_stack.push_back(&Put(name, nlohmann::ordered_json::object()));
    return true;
}

std::size_t JsonFieldWriter::BeginList(std::string_view name, std::size_t currentSize) {
    m_stack.push_back(&Put(name, nlohmann::ordered_json::array()));
    return currentSize;
}

} // namespace Engine
