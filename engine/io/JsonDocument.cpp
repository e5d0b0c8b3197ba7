#include "engine/io/JsonDocument.h"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {
namespace {

using Json = nlohmann::json;

// nlohmann's messages start with an internal tag ("[json.exception.parse_error.101] ").
std::string WithoutTag(std::string message) {
    if (!message.empty() && message.front() == '[') {
        auto close = message.find("] ");
        if (close != std::string::npos)
            message.erase(0, close + 2);
    }
    return message;
}

// "line L, column C" of a byte offset, both counted from 1.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return fmt::format("line {0}, column {1}", line, offset - lineStart + 1);
}

// Builds the document from the parser's events, tracking the key path of the value being read so
// that faults can name it. Containers nest at most MaxJsonDepth deep; a value that would nest
// deeper, and the repeated value of a key listed twice, are skipped whole.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
    BoundedBuilder(std::string_view text, JsonReadOptions options, JsonDocument& document,
                   JsonReadFault& fault)
        : m_text(text), m_options(options), m_document(document), m_fault(fault) {}

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t&) override { return Add(value); }
    bool string(string_t& value) override { return Add(std::move(value)); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        if (m_skipping > 0)
            return true;
        Level& level = m_levels.back();
        level.Key = std::move(name);
        level.KeyPending = true;
        if (level.Node->contains(level.Key)) {
            m_document.Duplicates.push_back(PathOfNext());
            level.SkipNext = true;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        m_fault.Key = PathOfNext();
        // Range errors ("number overflow parsing '1e309'") carry no position: give the token's.
        if (error.id == 406)
            m_fault.Detail = fmt::format("parse error at {0}: {1}",
                                         LineAndColumn(m_text, position - std::min(position, token.size())),
                                         WithoutTag(error.what()));
        else
            m_fault.Detail = WithoutTag(error.what());
        return false;
    }

private:
    struct Level {
        Json* Node;
        std::string Key;         // objects: the last key read
        bool KeyPending = false; // objects: the value of Key comes next
        std::size_t Count = 0;   // arrays: the elements so far
        bool SkipNext = false;   // objects: the next value belongs to a repeated key
    };

    // The key path of the value the parser reads next: through the open containers, each the
    // last element or the value of the last key of the one before.
    std::string PathOfNext() const {
        std::string path;
        for (std::size_t i = 0; i < m_levels.size(); ++i) {
            const Level& level = m_levels[i];
            const bool innermost = i + 1 == m_levels.size();
            if (level.Node->is_array())
                path += fmt::format("[{0}]", innermost ? level.Count : level.Count - 1);
            else if (!innermost || level.KeyPending)
                path += (path.empty() ? "" : ".") + level.Key;
        }
        return path;
    }

    // Takes the next value's place in the open container; false when the value is to be skipped.
    bool ClaimSlot() {
        if (m_levels.empty())
            return true;
        Level& level = m_levels.back();
        level.KeyPending = false;
        if (level.SkipNext) {
            level.SkipNext = false;
            return false;
        }
        return true;
    }

    Json* Place(Json value) {
        if (m_levels.empty()) {
            m_document.Value = std::move(value);
            return &m_document.Value;
        }
        Level& level = m_levels.back();
        if (level.Node->is_array()) {
            ++level.Count;
            level.Node->push_back(std::move(value));
            return &level.Node->back();
        }
        return &((*level.Node)[level.Key] = std::move(value));
    }

    bool Add(Json value) {
        if (m_skipping == 0 && ClaimSlot())
            Place(std::move(value));
        return true;
    }

    bool Open(Json container) {
        if (m_skipping > 0) {
            ++m_skipping;
            return true;
        }
        if (m_levels.size() >= MaxJsonDepth) {
            if (!m_options.LeaveOutTooDeep) {
                m_fault.Key = PathOfNext();
                m_fault.Detail = fmt::format("nested deeper than {0} levels", MaxJsonDepth);
                return false;
            }
            const Level& top = m_levels.front();
            const std::string topKey = top.Node->is_object() ? top.Key : std::string();
            if (std::find(m_document.TooDeep.begin(), m_document.TooDeep.end(), topKey) ==
                m_document.TooDeep.end())
                m_document.TooDeep.push_back(topKey);
            if (ClaimSlot() && m_levels.back().Node->is_array())
                ++m_levels.back().Count;
            ++m_skipping;
            return true;
        }
        if (!ClaimSlot()) {
            ++m_skipping;
            return true;
        }
        m_levels.push_back(Level{Place(std::move(container)), {}, false, 0, false});
        return true;
    }

    bool Close() {
        if (m_skipping > 0)
            --m_skipping;
        else
            m_levels.pop_back();
        return true;
    }

    std::string_view m_text;
    JsonReadOptions m_options;
    JsonDocument& m_document;
    JsonReadFault& m_fault;
    // The open containers; pointers stay valid because a container gets no new element while a
    // child of it is open.
    std::vector<Level> m_levels;
    std::size_t m_skipping = 0; // open containers inside a value being skipped
};

void Preview(const Json& value, std::string& out, std::size_t maxChars, std::size_t depth) {
    if (out.size() > maxChars)
        return;
    if (depth > MaxJsonDepth) {
        out += "...";
        return;
    }
    if (value.is_string() && value.get_ref<const std::string&>().size() > maxChars) {
        out += Json(value.get_ref<const std::string&>().substr(0, maxChars))
                   .dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    if (!value.is_structured()) {
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    const bool object = value.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= maxChars; ++it) {
        out += first ? "" : ",";
        first = false;
        if (object)
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ":";
        Preview(*it, out, maxChars, depth + 1);
    }
    out += object ? '}' : ']';
}

} // namespace

std::optional<JsonDocument> ReadJsonDocument(std::string_view text, JsonReadFault& fault,
                                             JsonReadOptions options) {
    JsonDocument document;
    BoundedBuilder builder(text, options, document, fault);
    if (!Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true))
        return std::nullopt;
    // The parser takes a NUL byte for the end of the text: whatever follows it is not JSON.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        fault = {"", fmt::format("parse error at {0}: unexpected bytes after the JSON document",
                                 LineAndColumn(text, nul))};
        return std::nullopt;
    }
    return document;
}

std::string JsonPreview(const nlohmann::json& value, std::size_t maxChars) {
    std::string out;
    Preview(value, out, maxChars, 1);
    if (out.size() > maxChars)
        out = out.substr(0, maxChars) + "...";
    return out;
}

} // namespace Engine
