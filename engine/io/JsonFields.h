#pragma once

#include "engine/core/Fields.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

// A fault in authored content: names the file and the full key path of the bad value, e.g.
// "assets/levels.json: key 'm_levels[2].m_size': expected 3 integers".
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string key, std::string detail);

    const std::string& File() const { return m_file; }
    const std::string& Key() const { return m_key; } // empty for faults of the whole file
    const std::string& Detail() const { return m_detail; }

private:
    std::string m_file;
    std::string m_key;
    std::string m_detail;
};

// Reads a JSON file; a missing file, one that is not a regular file of bounded size, malformed
// JSON, a number beyond the range of a double, nesting deeper than MaxJsonDepth, bytes after the
// document or a key listed twice throws, naming the key path and the line where it can.
nlohmann::json LoadJsonFile(const std::filesystem::path& path);

// The sane values of a number in content, both ends included.
struct NumberRange {
    double Min;
    double Max;
};
// Ranges by field name; a list or vector applies its range to every element.
using NumberRanges = std::map<std::string, NumberRange, std::less<>>;

// Loads every authored leaf of a component or record from a JSON object, by field name. Strict:
// a missing key, a value of the wrong type, or a key that no field reads throws ContentError.
// References are not loadable and take no key. Lists take the length of the JSON array; nested
// records are objects; vec2/vec3/vec4/ivec3 are arrays of 2/3/4/3 numbers; a rotation is Euler
// degrees [x, y, z]; enumerations are integers. Every number must be finite and fit its field
// (a float beyond ±3.4e38 is refused); with `ranges`, every number must also have a range there
// and lie in it, so a number without a sane range is caught the first time the file is read.
class JsonFieldReader : public FieldVisitor {
public:
    // `keyPrefix` starts every reported key path (a template name, "m_levels[2]").
    JsonFieldReader(const nlohmann::json& object, std::string file, std::string keyPrefix = "",
                    const NumberRanges* ranges = nullptr);

    // Visits `record`'s fields and then rejects the keys none of them read.
    template <class T> void Read(T& record) {
        record.Fields(*this);
        Finish();
    }
    // Rejects the top-level keys no field read; call after visiting when not using Read().
    void Finish();

    void Leaf(std::string_view name, bool& value) override;
    void Leaf(std::string_view name, std::int32_t& value) override;
    void Leaf(std::string_view name, std::uint32_t& value) override;
    void Leaf(std::string_view name, float& value) override;
    void Leaf(std::string_view name, std::string& value) override;
    void Leaf(std::string_view name, glm::vec2& value) override;
    void Leaf(std::string_view name, glm::vec3& value) override;
    void Leaf(std::string_view name, glm::vec4& value) override;
    void Leaf(std::string_view name, glm::ivec3& value) override;
    void Leaf(std::string_view name, glm::quat& value) override;

    bool BeginRecord(std::string_view name) override;
    void EndRecord() override;
    std::size_t BeginList(std::string_view name, std::size_t currentSize) override;
    void EndList() override;

protected:
    bool WantsToCreate() const override { return true; }

private:
    // An object or array being read, with the keys visited so far (objects) or the next element
    // (arrays).
    struct Frame {
        const nlohmann::json* Node;
        std::string Path;
        std::vector<std::string> Visited;
        std::size_t NextElement = 0;
        std::string Name; // the field name of a list, whose range its elements take
    };

    // The value for a field, with its full key path; throws when missing.
    std::pair<const nlohmann::json*, std::string> Take(std::string_view name);
    [[noreturn]] void Fail(const std::string& path, std::string detail) const;
    void RejectUnvisited(const Frame& frame) const;
    template <int N, class Vec> void ReadVector(std::string_view name, Vec& value, bool integers);
    // Refuses a number outside the range of the field `name` (or of the list being read).
    void CheckRange(std::string_view name, const std::string& path, double value) const;

    std::string m_file;
    const NumberRanges* m_ranges;
    std::vector<Frame> m_frames;
};

// Dumps every authored leaf of a component or record into a JSON object in field order, in the
// form JsonFieldReader reads back. References are left out.
class JsonFieldWriter : public FieldVisitor {
public:
    JsonFieldWriter();

    template <class T> static nlohmann::ordered_json Dump(T& record) {
        JsonFieldWriter writer;
        record.Fields(writer);
        return writer.Result();
    }
    const nlohmann::ordered_json& Result() const { return m_root; }

    void Leaf(std::string_view name, bool& value) override { Put(name, value); }
    void Leaf(std::string_view name, std::int32_t& value) override { Put(name, value); }
    void Leaf(std::string_view name, std::uint32_t& value) override { Put(name, value); }
    void Leaf(std::string_view name, float& value) override { Put(name, value); }
    void Leaf(std::string_view name, std::string& value) override { Put(name, value); }
    void Leaf(std::string_view name, glm::vec2& value) override;
    void Leaf(std::string_view name, glm::vec3& value) override;
    void Leaf(std::string_view name, glm::vec4& value) override;
    void Leaf(std::string_view name, glm::ivec3& value) override;
    void Leaf(std::string_view name, glm::quat& value) override;

    bool BeginRecord(std::string_view name) override;
    void EndRecord() override { m_stack.pop_back(); }
    std::size_t BeginList(std::string_view name, std::size_t currentSize) override;
    void EndList() override { m_stack.pop_back(); }

private:
    // Adds a value under `name`, or as the next element when inside a list; returns it.
    nlohmann::ordered_json& Put(std::string_view name, nlohmann::ordered_json value);

    nlohmann::ordered_json m_root = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json*> m_stack;
};

} // namespace Engine
