#pragma once

namespace game {

// Unit factors: a metric value multiplied by a factor gives the other unit.
struct ConversionConstants {
    static constexpr float s_gramToPound = 0.00220462f;
    static constexpr float s_kgM3ToPoundF3 = 0.062428f;
    static constexpr float s_meterToFeet = 3.28084f;
    static constexpr float s_meterToYard = 1.09361f;
    static constexpr float s_kmhToMph = 0.621371f;
    static constexpr float s_kmhToFts = 0.911344f;
    static constexpr float s_kmhToMS = 0.277778f;
    static constexpr float s_gramToGrain = 15.4324f;
    static constexpr float s_mmToInch = 0.0393701f;
    // Per kilopascal, the unit of the metric pressure fields.
    static constexpr float s_pascalToInchMercury = 0.2953f;
    static constexpr float s_joulesToFootPound = 0.737562f;

    static constexpr float FahrenheitToCelcius(float f) { return (f - 32.0f) * 5.0f / 9.0f; }
    static constexpr float CelciusToFahrenheit(float c) { return c * 9.0f / 5.0f + 32.0f; }
};

}  // namespace game
