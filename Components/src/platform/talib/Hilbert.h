#pragma once
// Ehlers' Hilbert transform of a smoothed price, the engine of the MESA adaptive average and of the
// cycle functions: one Step per bar gives the in-phase and quadrature parts and the measured period;
// the trendline and the cycle's phase follow from the period.

#include <algorithm>
#include <cmath>

namespace talib {

class HilbertTransform {
public:
    static constexpr double kRadToDeg = 180.0 / M_PI;
    // Bars from the first one read to the first step: three to fill the smoothing, then the smoothing
    // alone for a while; longer for the functions that look back over a whole cycle.
    static constexpr int kWarmUp = 12;
    static constexpr int kCycleWarmUp = 37;

    // The price smoothed by a 4-bar weighted average, moved on one bar at a time from the first bar read
    // (as the reference library rounds it).
    class Smoother {
    public:
        Smoother(const double* in, int firstBar) : m_in(in), m_bar(firstBar + 2), m_trailing(firstBar) {
            for (int i = 0; i < 3; ++i) {
                m_sum += in[firstBar + i];
                m_weighted += in[firstBar + i] * (i + 1);
            }
        }

        // The smoothed price of `bar`, after the first three; the bars between are smoothed on the way.
        double At(int bar) {
            double smoothed = 0.0;
            while (m_bar < bar) {
                const double v = m_in[++m_bar];
                m_sum += v;
                m_sum -= m_leaving;
                m_weighted += v * 4.0;
                m_leaving = m_in[m_trailing++];
                smoothed = m_weighted * 0.1;
                m_weighted -= m_sum;
            }
            return smoothed;
        }

    private:
        const double* m_in;
        int m_bar;
        int m_trailing;
        double m_sum = 0.0, m_weighted = 0.0, m_leaving = 0.0;
    };

    // Everything before the first step counts as zero; the period starts at 0 and settles within the
    // look-back.
    void Step(double smoothed) {
        const double adjust = 0.075 * m_period + 0.54;
        m_detrender = m_smoothTaps.Push(smoothed) * adjust;
        m_q1 = m_detrenderTaps.Push(m_detrender) * adjust;
        m_i1 = m_detrenderTaps.Lag(3);
        const double jI = m_i1Taps.Push(m_i1) * adjust;
        const double jQ = m_q1Taps.Push(m_q1) * adjust;
        const double q2 = 0.2 * (m_q1 + jI) + 0.8 * m_q2;
        const double i2 = 0.2 * (m_i1 - jQ) + 0.8 * m_i2;
        m_re = 0.2 * (i2 * m_i2 + q2 * m_q2) + 0.8 * m_re;
        m_im = 0.2 * (i2 * m_q2 - q2 * m_i2) + 0.8 * m_im;
        m_i2 = i2;
        m_q2 = q2;
        const double previous = m_period;
        if (m_im != 0.0 && m_re != 0.0) m_period = 360.0 / (std::atan(m_im / m_re) * kRadToDeg);
        if (m_period > 1.5 * previous) m_period = 1.5 * previous;
        if (m_period < 0.67 * previous) m_period = 0.67 * previous;
        if (m_period < 6.0)
            m_period = 6.0;
        else if (m_period > 50.0)
            m_period = 50.0;
        m_period = 0.2 * m_period + 0.8 * previous;
        m_smoothPeriod = 0.33 * m_period + 0.67 * m_smoothPeriod;
    }

    double InPhase() const { return m_i1; }
    double Quadrature() const { return m_q1; }
    double Period() const { return m_period; }
    double SmoothPeriod() const { return m_smoothPeriod; }

private:
    // a*x[t] + b*x[t-2] - b*x[t-4] - a*x[t-6]
    class Taps {
    public:
        // Summed in the reference's order: a constant input gives exactly zero, not rounding noise.
        double Push(double v) {
            for (int i = 6; i > 0; --i) m_x[i] = m_x[i - 1];
            m_x[0] = v;
            return kA * m_x[0] - kA * m_x[6] - kB * m_x[4] + kB * m_x[2];
        }
        double Lag(int n) const { return m_x[n]; }

    private:
        static constexpr double kA = 0.0962;
        static constexpr double kB = 0.5769;
        double m_x[7] = {};
    };

    Taps m_smoothTaps, m_detrenderTaps, m_i1Taps, m_q1Taps;
    double m_detrender = 0.0, m_q1 = 0.0, m_i1 = 0.0;
    double m_i2 = 0.0, m_q2 = 0.0, m_re = 0.0, m_im = 0.0;
    double m_period = 0.0, m_smoothPeriod = 0.0;
};

// The instantaneous trendline: the plain average of the prices over the dominant cycle period, smoothed
// by a 4-bar weighted average. The average never reaches before the first bar read.
class Trendline {
public:
    explicit Trendline(int firstBar) : m_firstBar(firstBar) {}

    double Step(const double* in, int today, double smoothPeriod) {
        const int cycle = std::min(static_cast<int>(smoothPeriod + 0.5), today - m_firstBar + 1);
        double trend = 0.0;
        for (int i = 0; i < cycle; ++i) trend += in[today - i];
        if (cycle > 0) trend /= cycle;
        // Divided rather than scaled by a tenth, as the reference rounds it.
        const double line = (4.0 * trend + 3.0 * m_trend1 + 2.0 * m_trend2 + m_trend3) / 10.0;
        m_trend3 = m_trend2;
        m_trend2 = m_trend1;
        m_trend1 = trend;
        return line;
    }

private:
    int m_firstBar;
    double m_trend1 = 0.0, m_trend2 = 0.0, m_trend3 = 0.0;
};

// The phase of the dominant cycle, in degrees from -45 to 315: the angle of the smoothed prices of the
// last cycle correlated with a sine and a cosine of its period, a quarter turn added, the lag of the
// smoothing taken back. Prices before the first step count as zero.
class DominantPhase {
public:
    static constexpr double kDegToRad = M_PI / 180.0;

    double Step(double smoothed, double smoothPeriod) {
        m_prices[m_current] = smoothed;
        const int cycle = static_cast<int>(smoothPeriod + 0.5);
        double real = 0.0;
        double imaginary = 0.0;
        for (int i = 0, k = m_current; i < cycle; ++i) {
            const double angle = (i * (2.0 * M_PI)) / cycle;
            real += std::sin(angle) * m_prices[k];
            imaginary += std::cos(angle) * m_prices[k];
            k = k == 0 ? kPrices - 1 : k - 1;
        }
        // With no imaginary part the phase turns a quarter from where it was.
        if (std::fabs(imaginary) > 0.0)
            m_phase = std::atan(real / imaginary) * HilbertTransform::kRadToDeg;
        else if (real < 0.0)
            m_phase -= 90.0;
        else if (real > 0.0)
            m_phase += 90.0;
        m_phase += 90.0;
        m_phase += 360.0 / smoothPeriod;
        if (imaginary < 0.0) m_phase += 180.0;
        if (m_phase > 315.0) m_phase -= 360.0;
        m_current = (m_current + 1) % kPrices;
        return m_phase;
    }

private:
    // The longest cycle measured.
    static constexpr int kPrices = 50;
    double m_prices[kPrices] = {};
    int m_current = 0;
    double m_phase = 0.0;
};

}  // namespace talib
