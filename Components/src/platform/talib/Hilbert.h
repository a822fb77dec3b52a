#pragma once
// Ehlers' Hilbert transform of a smoothed price, the engine of the MESA adaptive average and of the
// cycle functions: one Step per bar gives the in-phase and quadrature parts and the measured period.

#include <cmath>

namespace talib {

class HilbertTransform {
public:
    static constexpr double kRadToDeg = 180.0 / M_PI;

    // The price smoothed by a 4-bar weighted average, from the bar and the three before it.
    static double Smooth(const double* in, int bar) {
        return 0.1 * (4.0 * in[bar] + 3.0 * in[bar - 1] + 2.0 * in[bar - 2] + in[bar - 3]);
    }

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
        double Push(double v) {
            for (int i = 6; i > 0; --i) m_x[i] = m_x[i - 1];
            m_x[0] = v;
            return kA * m_x[0] + kB * m_x[2] - kB * m_x[4] - kA * m_x[6];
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

}  // namespace talib
