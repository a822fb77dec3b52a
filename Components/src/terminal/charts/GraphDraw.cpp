#include "terminal/charts/GraphDraw.h"

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/TimeAxis.h"

namespace QvGraph {

CGraphDraw::CGraphDraw(CZone* zone, CGraph* chart, CGraphModel* model, std::string key,
                       const SGraphDrawParams& params)
    : CGlyph(chart), m_zone(zone), m_model(model), m_key(std::move(key)), m_params(params) {
    m_legend = params.legendvisible;
    m_font.color1 = params.color1;
    m_font.color2 = params.color2;
    m_font.color3 = params.color3;
    m_font.linewidth = params.linewidth;
    if (!HasSeriesCalc()) return;
    if (CTimeAxis* axis = chart ? chart->GetTimeAxis() : nullptr) axis->AddBarInterval(params.interval);
    if (CCalcFunData* data = m_model ? m_model->FindCalcFunData(m_key) : nullptr)
        data->Attach(this, params.style, params.interval, params.boxsize, params.reversal, params.pricetype,
                     params.groupsize, params.symbolsize);
}

CGraphDraw::~CGraphDraw() {
    if (!HasSeriesCalc()) return;
    if (CCalcFunData* data = m_model ? m_model->FindCalcFunData(m_key) : nullptr) data->Detach(this);
    if (CTimeAxis* axis = m_chart ? m_chart->GetTimeAxis() : nullptr)
        axis->RemoveBarInterval(m_params.interval);
}

bool CGraphDraw::HasSeriesCalc() const {
    return m_params.interval != 0 && m_params.style >= kGraphLine && m_params.style <= kGraphMarketProfile;
}

CCalcFunData* CGraphDraw::GetCalcFunData() const {
    return m_model ? m_model->FindCalcFunData(m_key) : nullptr;
}

bool CGraphDraw::Draw(HDC) { return true; }

std::string CGraphDraw::GetFieldName() const {
    const size_t point = m_key.find('.');
    return point == std::string::npos ? m_key : m_key.substr(point + 1);
}

bool CGraphDraw::GetValueRange(TimeValue from, TimeValue to, double& low, double& high) const {
    const CCalcFunData* data = GetCalcFunData();
    return data && data->GetValueRangeIn(this, from, to, low, high);
}

bool CGraphDraw::GetLastValueMarker(SAxisMarker& marker) const {
    const CCalcFunData* data = GetCalcFunData();
    double value = 0;
    TimeValue time = 0;
    if (!data || !data->GetLastValue(this, value, time)) return false;
    marker = SAxisMarker{value, m_params.precision, m_params.color1, 0, 0};
    return true;
}

bool CGraphDraw::GetWadMarker(SAxisMarker&) const { return false; }

bool CGraphDraw::GetEodMarker(SAxisMarker&) const { return false; }

bool CGraphDraw::HitTest(POINT) const { return false; }

bool CGraphDraw::HitTradeMark(POINT, std::int64_t&, double&) const { return false; }

}  // namespace QvGraph
