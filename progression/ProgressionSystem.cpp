#include "progression/ProgressionSystem.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonDocument.h"
#include "engine/io/PersistentData.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace Kelvo::Core {
namespace {

bool IsInt32(const nlohmann::json& node) {
    if (node.is_number_unsigned())
        return node.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
    if (!node.is_number_integer())
        return false;
    const auto number = node.get<std::int64_t>();
    return number >= std::numeric_limits<std::int32_t>::min() &&
           number <= std::numeric_limits<std::int32_t>::max();
}

// The member `key` of `object` when it is a 32-bit integer.
std::optional<std::int32_t> IntMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !IsInt32(*it))
        return std::nullopt;
    return it->get<std::int32_t>();
}

} // namespace

// ---- Currency ----

void ProgressionSystem::Currency::Add(std::int32_t amount) {
    Change(std::int64_t(m_value) + amount);
}

void ProgressionSystem::Currency::Remove(std::int32_t amount) {
    Change(std::int64_t(m_value) - amount);
}

void ProgressionSystem::Currency::Change(std::int64_t newValue) {
    // Plain 32-bit arithmetic wraps; done through the unsigned type so the wrap is defined.
    m_value = static_cast<std::int32_t>(static_cast<std::uint32_t>(newValue));
    OnValueChanged.Invoke(m_value);
}

// ---- ProgressionValues ----

ProgressionSystem::ProgressionValues::ProgressionValues(const ProgressionData& data,
                                                        std::vector<std::string>* duplicates)
    : m_currency(data.Currency) {
    for (const UpgradeData& record : data.Upgrades) {
        if (m_byIdentifier.contains(record.indentifier)) {
            if (duplicates)
                duplicates->push_back(record.indentifier);
            continue;
        }
        m_order.push_back(std::make_unique<UpgradeData>(record));
        m_byIdentifier.emplace(record.indentifier, m_order.back().get());
    }
}

ProgressionSystem::UpgradeData&
ProgressionSystem::ProgressionValues::GetOrAdd(const std::string& identifier) {
    if (auto it = m_byIdentifier.find(identifier); it != m_byIdentifier.end())
        return *it->second;
    m_order.push_back(std::make_unique<UpgradeData>(UpgradeData{identifier, 0}));
    m_byIdentifier.emplace(identifier, m_order.back().get());
    return *m_order.back();
}

ProgressionSystem::ProgressionData ProgressionSystem::ProgressionValues::ToProgressionData() const {
    ProgressionData data;
    data.Currency = m_currency.Value();
    data.Upgrades.reserve(m_order.size());
    for (const auto& record : m_order)
        data.Upgrades.push_back(*record);
    return data;
}

// ---- the file ----

std::string ProgressionSystem::Serialize(const ProgressionData& data) {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["Currency"] = data.Currency;
    nlohmann::ordered_json upgrades = nlohmann::ordered_json::array();
    for (const UpgradeData& record : data.Upgrades) {
        nlohmann::ordered_json element = nlohmann::ordered_json::object();
        element["indentifier"] = record.indentifier;
        element["value"] = record.value;
        upgrades.push_back(std::move(element));
    }
    root["Upgrades"] = std::move(upgrades);
    // Compact UTF-8; an identifier that is not valid UTF-8 is written with replacement characters
    // rather than failing the save.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<ProgressionSystem::ProgressionData>
ProgressionSystem::Parse(std::string_view text, std::string& fault, std::vector<std::string>* repairs) {
    auto repaired = [repairs](std::string what) {
        if (repairs)
            repairs->push_back(std::move(what));
    };
    Engine::JsonReadFault readFault;
    std::optional<Engine::JsonDocument> document = Engine::ReadJsonDocument(text, readFault);
    if (!document) {
        fault = "is not valid JSON (" + readFault.Text() + ")";
        return std::nullopt;
    }
    const nlohmann::json& root = document->Value;
    if (!root.is_object()) {
        fault = "is not a JSON object";
        return std::nullopt;
    }
    for (const std::string& key : document->Duplicates)
        repaired("key '" + key + "' is listed twice; the first value is kept");
    ProgressionData data;
    std::optional<std::int32_t> currency = IntMember(root, "Currency");
    if (!currency) {
        fault = "has no 32-bit integer \"Currency\"";
        return std::nullopt;
    }
    // No purchase leaves the balance below 0, and none can be afforded from there.
    data.Currency = std::max(*currency, 0);
    if (*currency < 0)
        repaired(fmt::format("the balance {0} is below 0; set to 0", *currency));
    auto upgrades = root.find("Upgrades");
    if (upgrades == root.end() || !upgrades->is_array()) {
        fault = "has no \"Upgrades\" array";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < upgrades->size(); ++i) {
        const nlohmann::json& element = (*upgrades)[i];
        auto identifier = element.is_object() ? element.find("indentifier") : element.end();
        std::optional<std::int32_t> value =
            element.is_object() ? IntMember(element, "value") : std::optional<std::int32_t>();
        if (!element.is_object() || identifier == element.end() || !identifier->is_string() || !value) {
            fault = "has a malformed record at \"Upgrades\"[" + std::to_string(i) + "]";
            return std::nullopt;
        }
        const std::string& name = identifier->get_ref<const std::string&>();
        if (name.empty()) {
            repaired(
                fmt::format("the record at \"Upgrades\"[{0}] has an empty identifier and is dropped", i));
            continue;
        }
        if (*value < 0)
            repaired(fmt::format("upgrade '{0}' is at level {1}, below 0; set to 0", name, *value));
        data.Upgrades.push_back({name, std::max(*value, 0)});
    }
    return data;
}

// ---- the store ----

std::filesystem::path ProgressionSystem::FilePath() {
    return Engine::PersistentData::Path(_FILENAME);
}

ProgressionSystem::ProgressionValues& ProgressionSystem::Values() {
    if (!_PROGRESSIONVALUES)
        Load();
    return *_PROGRESSIONVALUES;
}

void ProgressionSystem::Load() {
    s_keepAside.reset();
    _PROGRESSIONVALUES = std::make_unique<ProgressionValues>();
    const std::filesystem::path path = FilePath();
    Engine::ReleaseUntouched(path);
    std::string problem;
    std::optional<std::string> text = Engine::ReadWhole(path, Engine::ReadLimitBytes, &problem);
    if (!text && problem == Engine::MissingFile)
        return; // the first run
    if (!text && problem == Engine::NoPermission) {
        // Not damage: the player can give the permission back, and the file must still be there.
        Engine::KeepUntouched(path);
        Engine::Log::Error(
            "[ProgressionSystem::Load] {0} {1}; starting with an empty store (the file is left as "
            "it is and nothing is saved this run)",
            path.string(), problem);
        return;
    }
    std::string fault = problem;
    std::vector<std::string> repairs;
    std::optional<ProgressionData> data;
    if (text)
        data = Parse(*text, fault, &repairs);
    if (!data) {
        const std::filesystem::path aside = Engine::MoveAside(path);
        if (aside.empty())
            Engine::KeepUntouched(path);
        Engine::Log::Error(
            "[ProgressionSystem::Load] {0} {1}; starting with an empty store ({2})", path.string(), fault,
            aside.empty() ? std::string("it could not be moved aside, so it is left as it is and "
                                        "nothing is saved this run")
                          : "old file kept as " + aside.string());
        return;
    }
    for (const std::string& repair : repairs)
        Engine::Log::Error("[ProgressionSystem::Load] {0}: {1}", path.string(), repair);
    std::vector<std::string> duplicates;
    _PROGRESSIONVALUES = std::make_unique<ProgressionValues>(*data, &duplicates);
    for (const std::string& identifier : duplicates)
        Engine::Log::Warning("[ProgressionSystem::Load] {0}: identifier '{1}' is listed twice; keeping the "
                             "first record",
                             path.string(), identifier);
    // What the next save would lose stays readable beside it.
    if (!repairs.empty() || !duplicates.empty())
        s_keepAside = std::move(*text);
}

void ProgressionSystem::KeepLevelWithin(UpgradeData& record, std::int32_t maxLevel) {
    if (maxLevel < 0 || record.value <= maxLevel)
        return;
    Engine::Log::Error(
        "[ProgressionSystem] {0}: upgrade '{1}' is at level {2}, above its maximum {3}; set to {3}",
        FilePath().string(), record.indentifier, record.value, maxLevel);
    record.value = maxLevel;
    if (!s_keepAside)
        s_keepAside = Engine::ReadWhole(FilePath());
}

ProgressionSystem::Currency& ProgressionSystem::GetCurrency() {
    return Values().GetCurrency();
}

ProgressionSystem::UpgradeData& ProgressionSystem::GetUpgradeValue(const std::string& identifier) {
    return Values().GetOrAdd(identifier);
}

bool ProgressionSystem::Save() {
    ProgressionValues& values = Values();
    const std::filesystem::path path = FilePath();
    if (s_keepAside) {
        const std::filesystem::path aside = Engine::KeepCopyAside(path, *s_keepAside);
        s_keepAside.reset();
        if (aside.empty()) {
            Engine::KeepUntouched(path);
            Engine::Log::Error(
                "[ProgressionSystem::Save] Not writing {0}: what it holds could not be kept aside, "
                "so it is left as it is and nothing is saved this run",
                path.string());
            return false;
        }
        Engine::Log::Error(
            "[ProgressionSystem::Save] {0} held values the game could not use; the original is "
            "kept as {1}",
            path.string(), aside.string());
    }
    return Engine::WriteAtomically(path, Serialize(values.ToProgressionData()));
}

bool ProgressionSystem::Reset() {
    ProgressionValues& values = Values();
    for (const auto& record : values.Records())
        record->value = 0;
    Currency& currency = values.GetCurrency();
    currency.Remove(currency.Value());
    return Save();
}

void ProgressionSystem::Forget() {
    _PROGRESSIONVALUES.reset();
    s_keepAside.reset();
}

} // namespace Kelvo::Core
