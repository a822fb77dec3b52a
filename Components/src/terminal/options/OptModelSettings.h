#pragma once
// What the settings page "Опционы" edits: a working copy of the option calculator's items (rate and
// volatility per underlying), the underlying the page shows, and whether anything was edited. An edit
// writes back only the field it changed; texts that are no number give 0.

#include <map>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsRecords.h"

class CSettingsOptModel {
public:
    // Volatility list positions: the user's own value, the exchange's.
    static constexpr int kOwnVolatility = 0;
    static constexpr int kExchangeVolatility = 1;

    // A fresh copy, the first underlying current, nothing modified.
    void Load(const std::map<std::string, SOptionsCalcItem>& items);
    std::vector<std::string> GetUnderlyings() const;
    const std::string& GetCurrent() const { return m_current; }
    // The values another underlying shows; edits already made stay in the copy.
    void SetCurrent(const std::string& underlying);
    bool HasItem() const { return m_items.count(m_current) != 0; }

    // What the controls show of the current item; empty texts without one.
    std::string GetRateText() const;
    std::string GetVolatilityText() const;
    int GetVolatilitySource() const;

    void SetRate(const std::string& text);
    // A typed value: the user's own volatility.
    void SetOwnVolatility(const std::string& text);
    // A chosen list position; the value itself is kept.
    void SetVolatilitySource(int position);
    void MarkModified() { m_modified = true; }

    bool IsModified() const { return m_modified; }
    const std::map<std::string, SOptionsCalcItem>& GetItems() const { return m_items; }

    // A number as the user typed it, with a point or a comma; 0 for a text that is none.
    static double ParseNumber(const std::string& text);
    // Shortest text that reads back as the value, with a point.
    static std::string FormatNumber(double value);

private:
    std::map<std::string, SOptionsCalcItem> m_items;
    std::string m_current;
    bool m_modified = false;
};
