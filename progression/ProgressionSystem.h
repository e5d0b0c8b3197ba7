#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kelvo::Core {

// The one store of the player's persistent progression: the currency balance and the level of
// every upgrade by identifier, kept in "user.dat" in the persistent data folder. Class-wide: it
// fills itself from the file on first use and writes the whole store back when asked.
//
// The file is compact JSON, keys in this order:
//   {"Currency":40,"Upgrades":[{"indentifier":"A","value":2},{"indentifier":"B","value":0}]}
// What goes wrong with the file is reported once and loses nothing:
// - one that cannot be read or parsed, or holds values that are not 32-bit integers, is moved
//   aside ("user.dat.corrupt-<time>") and the store starts empty;
// - one this user may not read, or a damaged one that cannot be moved aside, is left as it is,
//   and every save of the run is refused;
// - values the game cannot mean are brought into range (a balance below 0 and a level below 0
//   become 0, a level above its upgrade's maximum that maximum), a record with an empty
//   identifier is dropped, a repeated key or identifier keeps its first value; the file as it was
//   is then kept aside ("user.dat.corrupt-<time>") before the next save writes over it.
// Writes are atomic; a failed one is reported and the old file stays.
class ProgressionSystem {
public:
    static constexpr const char* _FILENAME = "user.dat";

    // The balance with its change event. It has no bounds: it may become negative.
    class Currency {
    public:
        explicit Currency(std::int32_t value = 0) : m_value(value) {}
        Currency(const Currency&) = delete;
        Currency& operator=(const Currency&) = delete;

        std::int32_t Value() const { return m_value; }
        // Change the balance by plain 32-bit arithmetic, then tell every subscriber the new value.
        void Add(std::int32_t amount);
        void Remove(std::int32_t amount);
        bool CanAfford(std::int32_t amount) const { return m_value >= amount; }

        // Called after every change with the new balance, in subscription order.
        Engine::Event<std::int32_t> OnValueChanged;

    private:
        void Change(std::int64_t newValue);

        std::int32_t m_value = 0;
    };

    // The stored level of one upgrade. The store hands out the record itself: raising `value`
    // through any holder changes the store. ("indentifier" is the file's own spelling.)
    struct UpgradeData {
        std::string indentifier;
        std::int32_t value = 0;
    };

    // The root of the save file.
    struct ProgressionData {
        std::int32_t Currency = 0;
        std::vector<UpgradeData> Upgrades;
    };

    // The live store: the one balance object and the records in insertion order.
    class ProgressionValues {
    public:
        ProgressionValues() = default;
        // Takes the file's records in order; a later record of an identifier already held is
        // left out and named in `duplicates`.
        explicit ProgressionValues(const ProgressionData& data,
                                   std::vector<std::string>* duplicates = nullptr);

        ProgressionSystem::Currency& GetCurrency() { return m_currency; }
        // The record of the identifier, created at level 0 (at the end of the order) when missing.
        UpgradeData& GetOrAdd(const std::string& identifier);
        const std::vector<std::unique_ptr<UpgradeData>>& Records() const { return m_order; }
        ProgressionData ToProgressionData() const;

    private:
        ProgressionSystem::Currency m_currency;
        std::vector<std::unique_ptr<UpgradeData>> m_order;
        std::unordered_map<std::string, UpgradeData*> m_byIdentifier;
    };

    static Currency& GetCurrency();
    // The record of that identifier; one at level 0 is added first when the store has none.
    static UpgradeData& GetUpgradeValue(const std::string& identifier);
    // Writes the whole store to the file; false (reported in the log) when it could not.
    static bool Save();
    // Every level and the balance to 0, then Save; false when the save failed.
    static bool Reset();

    // The compact JSON text of a store's data, exactly as Save writes it.
    static std::string Serialize(const ProgressionData& data);
    // The data of a file's text, or nothing with `fault` saying what is wrong: not JSON, not an
    // object with "Currency" and "Upgrades", or a value of the wrong type or out of 32-bit range.
    // What it had to bring into range or drop on the way is described in `repairs`.
    static std::optional<ProgressionData> Parse(std::string_view text, std::string& fault,
                                                std::vector<std::string>* repairs = nullptr);
    // Brings a record above the upgrade's maximum level down to it, reported, with the file as it
    // was kept aside before the next save. The store knows no maxima; the upgrade system does.
    static void KeepLevelWithin(UpgradeData& record, std::int32_t maxLevel);

    // Drops the live store so that the next use reads the file again. For tests and tools that
    // change the data folder; nothing may hold a record or subscribe to the balance across it.
    static void Forget();
    // Whether `currency` is the live balance (false after Forget), without loading the store.
    static bool IsLive(const Currency* currency) {
        return currency && _PROGRESSIONVALUES && &_PROGRESSIONVALUES->GetCurrency() == currency;
    }

private:
    static std::filesystem::path FilePath();
    static ProgressionValues& Values();
    static void Load();

    static inline std::unique_ptr<ProgressionValues> _PROGRESSIONVALUES;
    // The file as loaded, when loading changed or dropped part of it: kept aside at the next save.
    static inline std::optional<std::string> s_keepAside;
};

} // namespace Kelvo::Core
