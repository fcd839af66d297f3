// The two programs show one version: the about box of polemer and
// polemer-cli --version, both against project() in CMakeLists.txt.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "about.h"

namespace {

std::string CliVersionLine() {
    std::string out;
    if (FILE* pipe = popen("'" POLEMER_CLI "' --version", "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        EXPECT_EQ(pclose(pipe), 0);
    }
    return out;
}

TEST(Version, AboutBoxAndCliShowTheProjectVersion) {
    const TAboutBox box;
    EXPECT_EQ(box.Version->text().toStdString(), "Version: " POLEMER_PROJECT_VERSION);
    EXPECT_EQ(CliVersionLine(), "polemer-cli " POLEMER_PROJECT_VERSION "\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
