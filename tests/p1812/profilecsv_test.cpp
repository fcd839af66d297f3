// The profile text: columns found by name, the others skipped, and each text
// that is no profile refused at its line.
#include <gtest/gtest.h>

#include "profilecsv.h"

using namespace p1812;

TEST(P1812ProfileText, ColumnsByNameInAnyOrder) {
    const ProfileText p = ReadProfileText(
        "\xEF\xBB\xBFzone, ct ,r_m,h_m,d_km\r\n"
        "inland,open-rural,10,754.4,0\r\n"
        "\r\n"
        "coastal,x,0,5.5,1.25\r\n"
        "sea,water-sea,0,-0.5,2e1\n");
    ASSERT_EQ(p.points.size(), 3u);
    EXPECT_EQ(p.lines, (std::vector<std::size_t>{2, 4, 5}));
    EXPECT_EQ(p.points[0].d, 0);
    EXPECT_EQ(p.points[0].h, 754.4);
    EXPECT_EQ(p.points[0].R, 10);
    EXPECT_EQ(p.points[0].zone, Zone::Inland);
    EXPECT_EQ(p.points[1].d, 1.25);
    EXPECT_EQ(p.points[1].zone, Zone::Coastal);
    EXPECT_EQ(p.points[2].d, 20);
    EXPECT_EQ(p.points[2].h, -0.5);
    EXPECT_EQ(p.points[2].zone, Zone::Sea);
}

TEST(P1812ProfileText, TextsThatAreNoProfileNameTheLine) {
    struct Case {
        const char* text;
        std::size_t line;
    };
    const Case cases[] = {
        {"", 1},
        {"\n\n", 1},
        {"d_km,h_m,zone\n0,1,inland\n", 1},                       // no r_m
        {"d_km,h_m,r_m,zone,h_m\n", 1},                           // h_m twice
        {"d_km,h_m,r_m,zone\n0,1,0,inland\n1,2,0\n", 3},          // a cell short
        {"d_km,h_m,r_m,zone\n0,1,0,inland,x\n", 2},               // a cell long
        {"d_km,h_m,r_m,zone\n0,1,0,land\n", 2},                   // a zone of another method
        {"d_km,h_m,r_m,zone\n0,1,0,inland\n0.5,1,,inland\n", 3},  // r_m empty
        {"d_km,h_m,r_m,zone\n0,1,0,inland\n1,2,5,sea\n2,1,2,0,inland\n", 4},
        {"d_km,h_m,r_m,zone\n0,1,0,inland\n1,1e999,0,inland\n", 3},  // beyond a double
        {"d_km,h_m,r_m,zone\n0,inf,0,inland\n", 2},
        {"d_km,h_m,r_m,zone\n0,1,0,inland\n1,0x10,0,inland\n", 3},
        {"d_km,h_m,r_m,zone\n0;1;0;inland\n", 2},
        {"d_km,h_m,r_m,zone\n0,1,0,inland\n1,2.5.1,0,inland\n", 3},
    };
    for (const Case& c : cases) {
        try {
            ReadProfileText(c.text);
            ADD_FAILURE() << "'" << c.text << "': no error";
        } catch (const ProfileSyntaxError& error) {
            EXPECT_EQ(error.line(), c.line) << "'" << c.text << "': " << error.what();
        }
    }
}
