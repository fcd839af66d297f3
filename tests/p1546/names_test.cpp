#include "names.h"

#include <gtest/gtest.h>

#include <string>

using p1546::Environment;
using p1546::Zone;

// Each name reads to its own value and is written back the same; a name in
// another case or of another method is none.
TEST(Names, ReadBackAndRefuseOthers) {
    for (const Zone zone : {Zone::Land, Zone::Sea, Zone::WarmSea, Zone::ColdSea}) {
        Zone read = zone == Zone::Land ? Zone::Sea : Zone::Land;
        ASSERT_TRUE(p1546::ZoneFromName(p1546::ZoneName(zone), read));
        EXPECT_EQ(read, zone) << p1546::ZoneName(zone);
    }
    for (const Environment environment :
         {Environment::Rural, Environment::Suburban, Environment::Urban, Environment::DenseUrban,
          Environment::Sea}) {
        Environment read =
            environment == Environment::Rural ? Environment::Sea : Environment::Rural;
        ASSERT_TRUE(p1546::EnvironmentFromName(p1546::EnvironmentName(environment), read));
        EXPECT_EQ(read, environment) << p1546::EnvironmentName(environment);
    }
    EXPECT_EQ(p1546::EnvironmentNames(), "rural, suburban, urban, dense-urban, sea");
    Zone zone = Zone::Land;
    Environment environment = Environment::Rural;
    for (const char* other : {"", "Land", "inland", "sea ", "warm_sea"}) {
        EXPECT_FALSE(p1546::ZoneFromName(other, zone)) << other;
    }
    for (const char* other : {"", "Rural", "dense urban", "city", "land"}) {
        EXPECT_FALSE(p1546::EnvironmentFromName(other, environment)) << other;
    }
    EXPECT_EQ(zone, Zone::Land);  // a refused name leaves the value as it was
    EXPECT_EQ(environment, Environment::Rural);
}
