#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "listinput/extended_float.h"
#include "listinput/numeric_exact_model.h"
#include "support/double_bits.h"

namespace {

using model::BigUint;
using model::Dyadic;

// The exact model's rounding of a product or value, as an Extended.
Extended FromDyadic(const Dyadic& d) {
  EXPECT_EQ(d.mantissa.BitLength(), 64);
  return {d.mantissa.Low64(), d.exponent};
}

TEST(ExtendedFloat, ConstantsAreTheNearestValuesOfTheExactPowers) {
  const PowerOfTenTable& table = PowerOfTenConstants();
  for (int place = 0, scale = 1; place < 3; ++place, scale *= 8) {
    for (int d = 1; d <= 7; ++d) {
      SCOPED_TRACE(d * scale);
      EXPECT_EQ(table.positive[place][d - 1],
                FromDyadic(model::PowerOfTen64(d * scale)));
      EXPECT_EQ(table.reciprocal[place][d - 1],
                FromDyadic(model::PowerOfTen64(-d * scale)));
    }
  }
}

TEST(ExtendedFloat, MultiplyRoundsTiesToEven) {
  struct Case {
    std::uint64_t a, b, significand;
    int exponent;
  };
  const Case cases[] = {
      // 3·2^125 + 2^63 + 2^62: a tie above an odd significand goes up.
      {0x8000000000000001u, 0xC000000000000000u, 0xC000000000000002u, 63},
      // 3·2^125 + 2^65 + 2^62: a tie above an even one stays.
      {0x8000000000000003u, 0xC000000000000000u, 0xC000000000000004u, 63},
      // Just above a tie goes up.
      {0x8000000000000001u, 0xC000000000000001u, 0xC000000000000003u, 63},
      // 128-bit product: (2^64 - 1)^2 rounds up to 2^128.
      {0xFFFFFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFEu, 64},
      {0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    const Extended product = Multiply({c.a, 0}, {c.b, 0});
    EXPECT_EQ(product, (Extended{c.significand, c.exponent}));
  }
  EXPECT_EQ(Multiply({}, {0x8000000000000000u, 5}), Extended{});
}

TEST(ExtendedFloat, MultiplyAgreesWithExactRounding) {
  std::mt19937_64 random(7);
  // Trailing zeros make exact products and ties common.
  auto significand = [&random] {
    const std::uint64_t s = random() | (1ull << 63);
    return s & ~((1ull << (random() % 63)) - 1);
  };
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t a = significand();
    const std::uint64_t b = significand();
    const Extended x{a, static_cast<int>(random() % 200) - 100};
    const Extended y{b, static_cast<int>(random() % 200) - 100};
    const Dyadic exact{BigUint(x.significand) * BigUint(y.significand),
                       x.exponent + y.exponent};
    ASSERT_EQ(Multiply(x, y),
              FromDyadic(model::RoundDyadic(exact, 64, -100000)))
        << a << " " << b;
  }
}

TEST(ExtendedFloat, RoundToDoubleAgreesWithExactRounding) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t significand = random() | (1ull << 63);
    // Ties and near-ties at the 11 dropped bits.
    if (i % 3 == 0) significand = (significand & ~0x7FFull) | 0x400;
    if (i % 3 == 1) significand &= ~0x3FFull;
    // Across the normal range, the denormal range and below it.
    const int exponent = static_cast<int>(random() % 2240) - 1150 - 63;
    const Extended x{significand, exponent};
    if (ReachesDoubleMax(x)) continue;
    const Dyadic d =
        model::RoundDyadic({BigUint(significand), exponent}, 53, -1074);
    const double expected =
        std::ldexp(static_cast<double>(d.mantissa.Low64()), d.exponent);
    ASSERT_EQ(BitsOf(RoundToDouble(x)),
              BitsOf(expected))
        << significand << " " << exponent;
  }
}

TEST(ExtendedFloat, TheLargestDoubleAndTheLeastDenormal) {
  const double max = std::numeric_limits<double>::max();
  // (2^53 - 1) × 2^971 itself is refused; the value just below rounds up
  // to it.
  EXPECT_TRUE(ReachesDoubleMax({0xFFFFFFFFFFFFF800u, 960}));
  EXPECT_TRUE(ReachesDoubleMax({0x8000000000000000u, 961}));
  EXPECT_FALSE(ReachesDoubleMax({0xFFFFFFFFFFFFF7FFu, 960}));
  EXPECT_EQ(RoundToDouble({0xFFFFFFFFFFFFF7FFu, 960}), max);
  EXPECT_FALSE(ReachesDoubleMax({0xFFFFFFFFFFFFFFFFu, 959}));
  EXPECT_FALSE(ReachesDoubleMax({}));
  // 2^-1075 is a tie between 0 and the least denormal: 0. Above it: 2^-1074.
  EXPECT_EQ(RoundToDouble({0x8000000000000000u, -1075 - 63}), 0.0);
  EXPECT_EQ(RoundToDouble({0x8000000000000001u, -1075 - 63}), 0x1p-1074);
  EXPECT_EQ(RoundToDouble({0xC000000000000000u, -1074 - 63}), 0x1p-1073);
  EXPECT_EQ(RoundToDouble({0xFFFFFFFFFFFFFFFFu, -1076 - 63}), 0.0);
  // The largest denormal rounds up into the normal range.
  EXPECT_EQ(RoundToDouble({0xFFFFFFFFFFFFFFFFu, -1023 - 63}), 0x1p-1022);
  EXPECT_EQ(RoundToDouble({}), 0.0);
}

TEST(ExtendedFloat, ScalingAppliesOneMultiplicationPerOctalDigit) {
  const PowerOfTenTable& t = PowerOfTenConstants();
  const Extended m = ExtendedFromInteger(1234567890123456789u);
  // 0o523 = 339: 10^3, then 10^16, then 10^320, lowest digit first.
  EXPECT_EQ(ScaleByPowerOfTen(m, 339),
            Multiply(Multiply(Multiply(m, t.positive[0][2]), t.positive[1][1]),
                     t.positive[2][4]));
  EXPECT_EQ(
      ScaleByPowerOfTen(m, -339),
      Multiply(Multiply(Multiply(m, t.reciprocal[0][2]), t.reciprocal[1][1]),
               t.reciprocal[2][4]));
  // 0o500 = 320: zero digits cost no multiplication.
  EXPECT_EQ(ScaleByPowerOfTen(m, 320), Multiply(m, t.positive[2][4]));
  EXPECT_EQ(ScaleByPowerOfTen(m, 0), m);
}

// Where long double is the x87 extended format, its hardware multiply and
// conversion to double must give what the integer implementation gives.
TEST(ExtendedFloat, AgreesWithX87LongDouble) {
  if constexpr (std::numeric_limits<long double>::digits != 64 ||
                std::numeric_limits<long double>::max_exponent != 16384) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  } else {
    auto to_long_double = [](Extended x) {
      return std::ldexp(static_cast<long double>(x.significand), x.exponent);
    };
    auto from_long_double = [](long double v) {
      int exponent = 0;
      const long double fraction = std::frexp(v, &exponent);
      return Extended{static_cast<std::uint64_t>(std::ldexp(fraction, 64)),
                      exponent - 64};
    };
    const PowerOfTenTable& t = PowerOfTenConstants();
    std::mt19937_64 random(3);
    for (int i = 0; i < 200000; ++i) {
      const std::uint64_t mantissa =
          1000000000000000000u + random() % 9000000000000000000u;
      const int power = static_cast<int>(random() % 661) - 346;
      long double x = static_cast<long double>(mantissa);
      const auto& table = power < 0 ? t.reciprocal : t.positive;
      int rest = power < 0 ? -power : power;
      for (int place = 0; rest != 0; ++place, rest /= 8) {
        if (rest % 8 != 0) x *= to_long_double(table[place][rest % 8 - 1]);
      }
      const Extended ours =
          ScaleByPowerOfTen(ExtendedFromInteger(mantissa), power);
      ASSERT_EQ(ours, from_long_double(x)) << mantissa << "E" << power;
      if (!ReachesDoubleMax(ours)) {
        ASSERT_EQ(RoundToDouble(ours), static_cast<double>(x))
            << mantissa << "E" << power;
      }
    }
  }
}

}  // namespace
