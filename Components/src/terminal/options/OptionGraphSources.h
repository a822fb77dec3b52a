#pragma once
// The option graph's sources in the running terminal: the first server controller's tables, its
// option calculator's rate and volatility per underlying, the futures board's instruments and the
// futures quotes (QUOTES_PSFU*) the curves price from.

#include <string>

#include "terminal/options/OptionGraphRecords.h"

class CServerController;

class CServerOptionGraphSources : public IOptionGraphSources {
public:
    // The margin client is borrowed and may be null (no margin library).
    explicit CServerOptionGraphSources(CServerController& controller,
                                       IOptionGraphMarginClient* margin = nullptr,
                                       std::string marginFirm = "Fm1");

    QvDb2::CDataSource* GetDataSource() override;
    std::optional<SModel> GetOptionModel(const std::string& emitent) override;
    std::optional<double> GetPriceStep(const std::string& code) override;
    std::optional<double> GetFuturesLast(const std::string& code) override;
    IOptionGraphMarginClient* GetMarginClient() override { return m_margin; }
    std::string GetMarginFirm() override { return m_marginFirm; }

private:
    CServerController& m_controller;
    IOptionGraphMarginClient* m_margin;
    std::string m_marginFirm;
};
