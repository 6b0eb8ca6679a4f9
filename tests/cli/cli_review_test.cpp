// quillmaker-cli report and diff, run as a program: formats, exit codes, secrets in every output.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../common/temp_folder.h"
#include "cli_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Password = "Pw-Ofen-2231";
constexpr const char* Key_Body = "KEYBODY-CLI-77";
constexpr const char* Key_Password = "Kp-Cli-9911";

class Cli_Review : public testing::Test {
protected:
    void SetUp() override {
        const std::string made = qm::test::Make_Temp_Folder("qm_cli_review_");
        ASSERT_FALSE(made.empty());
        dir_ = made;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A configuration with secrets and `rules` read rules, PollTime poll on the last one.
    std::string Config(const std::string& name, int rules, int poll = 1000, const std::string& password = Password) {
        const fs::path folder = dir_ / name;
        fs::create_directories(folder / "bin");
        Put(folder / "ParGen.xml", "<Par_Gen><IEC61850_Server_Password>" + password +
                                       "</IEC61850_Server_Password><TLS_Server_Enable>1</TLS_Server_Enable>"
                                       "<TLS_Server_Key>-----BEGIN PRIVATE KEY-----\n" + Key_Body +
                                       "\n-----END PRIVATE KEY-----</TLS_Server_Key><TLS_Server_Key_Password>" +
                                       Key_Password + "</TLS_Server_Key_Password></Par_Gen>");
        std::string rows;
        for (int i = 1; i <= rules; ++i) {
            // One PLC for all: more than ten connections would be a fault of every further row.
            // Each Int on bytes of its own, so that the report's data map has nothing to say.
            rows += "<row Enable=\"Y\" PLC_Address=\"10.0.0.1"
                    "\" PLC_Port=\"102\" PLC_Type=\"S7300\" Rack=\"0\" Slot=\"2\" Data_Type=\"Int\" Data_Identifier=\"DB\" "
                    "DB_Number=\"1\" PLC_Area=\"Inputs (I)\" PLC_Add=\"0\" PLC_Bit=\"0\" PollTime=\"" +
                    std::to_string(i == rules ? poll : 1000) + "\" Position=\"" + std::to_string(2 * i) +
                    "\" Bit=\"0\" Swap=\"N\" SwapWord=\"N\" Mnemonic=\"rule " + std::to_string(i) + "\"/>";
        }
        Put(folder / "S7_Protocol.xml",
            "<S7_Protocol><S7_Protocol_Read>" + rows + "</S7_Protocol_Read><S7_Protocol_Write/></S7_Protocol>");
        return folder.string();
    }

    using Run_Result = qm::test::Cli_Run;
    Run_Result Run(const std::string& args) { return qm::test::Run_Cli(dir_, args); }

    static void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Slurp(const fs::path& path) { return qm::test::Slurp_File(path); }
    static std::string Q(const std::string& path) { return "'" + path + "'"; }

    fs::path dir_;
};

TEST_F(Cli_Review, Report_Formats_Follow_The_Extension_And_Keep_Secrets) {
    const std::string config = Config("Plant", 3);
    const Run_Result text = Run("report " + Q(config));
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("| IEC61850_Server_Password"), std::string::npos);
    const std::string html_path = (dir_ / "r.HTML").string();
    const Run_Result html = Run("report " + Q(config) + " -o " + Q(html_path));
    ASSERT_EQ(html.code, 0) << html.err;
    const std::string page = Slurp(html_path);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    const Run_Result forced = Run("report " + Q(config) + " --format text -o " + Q(html_path));
    ASSERT_EQ(forced.code, 0) << forced.err;
    EXPECT_TRUE(Slurp(html_path).starts_with("Configuration Report\n"));

    for (const std::string& output : {text.out, text.err, page, html.out, html.err}) {
        for (const char* secret : {Password, Key_Body, Key_Password}) {
            EXPECT_EQ(output.find(secret), std::string::npos) << secret;
        }
    }
    const Run_Result shown = Run("report --show-secrets " + Q(config));
    EXPECT_NE(shown.out.find(Password), std::string::npos);
    EXPECT_NE(shown.out.find(Key_Body), std::string::npos);
}

// The page count read from the PDF's page tree; Qt writes it uncompressed.
TEST_F(Cli_Review, Pdf_Has_One_Page_More_For_Every_Page_Of_Rows) {
    auto pages = [this](const std::string& config) {
        const std::string pdf = (dir_ / "r.pdf").string();
        const Run_Result run = Run("report " + Q(config) + " -o " + Q(pdf));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string bytes = Slurp(pdf);
        EXPECT_TRUE(bytes.starts_with("%PDF-"));
        const auto tree = bytes.find("/Type /Pages");
        const auto count = tree == std::string::npos ? tree : bytes.find("/Count ", tree);
        return count == std::string::npos ? -1 : std::atoi(bytes.c_str() + count + 7);
    };
    const int small = pages(Config("Small", 1));
    const int large = pages(Config("Large", 512));
    EXPECT_GE(small, 2);
    // About 45 rule rows fit an A4 landscape page; 512 rows need at least 10 more pages.
    EXPECT_GE(large, small + 10);
    EXPECT_LE(large, small + 16);
}

struct Exit_Case {
    const char* name;
    const char* args; // %A and %B stand for two configuration folders
    int code;
};

class Cli_Exit : public Cli_Review, public testing::WithParamInterface<Exit_Case> {};

TEST_P(Cli_Exit, Codes) {
    const std::string a = Config("A", 3);
    const std::string b = Config("B", 3, 250);
    const std::string same = Config("Same", 3);
    Put(dir_ / "Broken.xml", "x");
    fs::create_directories(dir_ / "Empty" / "bin");
    fs::create_directories(dir_ / "Big");
    if (std::string(GetParam().args).find("%H") != std::string::npos) {
        Put(dir_ / "Big" / "bank3.bin", std::string(16 * 1024 * 1024, '\x7F'));
    }
    fs::create_directories(dir_ / "Broken");
    Put(dir_ / "Broken" / "S7_Protocol.xml", "<S7_Protocol><S7_Protocol_Read>");
    std::string args = GetParam().args;
    for (const auto& [token, path] : {std::pair{std::string("%A"), a}, {std::string("%B"), b},
                                      {std::string("%S"), same}, {std::string("%X"), (dir_ / "Broken").string()},
                                      {std::string("%N"), (dir_ / "none").string()},
                                      {std::string("%E"), (dir_ / "Empty").string()},
                                      {std::string("%G"), a + "/ParGen.xml"},
                                      {std::string("%H"), (dir_ / "Big" / "bank3.bin").string()}}) {
        for (auto at = args.find(token); at != std::string::npos; at = args.find(token)) args.replace(at, 2, Q(path));
    }
    const Run_Result run = Run(args);
    EXPECT_EQ(run.code, GetParam().code) << run.out << run.err;
    if (run.code == 2) {
        EXPECT_NE(run.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Review, Cli_Exit,
    testing::Values(Exit_Case{"Diff_Identical", "diff %A %S", 0}, Exit_Case{"Diff_Different", "diff %A %B", 1},
                    Exit_Case{"Diff_Banks_Identical", "diff --banks %A %S", 0},
                    Exit_Case{"Diff_Banks_Different", "diff %A %B --banks", 1},
                    Exit_Case{"Diff_One_Side", "diff %A", 2}, Exit_Case{"Diff_Missing_Side", "diff %A %N", 2},
                    Exit_Case{"Diff_Unreadable_Side", "diff %A %X", 2},
                    Exit_Case{"Diff_Unknown_Option", "diff %A %B --bank", 2},
                    Exit_Case{"Report_No_Folder", "report %N", 2}, Exit_Case{"Report_Bad_Format", "report %A --format doc", 2},
                    Exit_Case{"Report_Pdf_Needs_A_File", "report %A --format pdf", 2},
                    Exit_Case{"Report_Unknown_Language", "report %A --language Klingon", 2},
                    Exit_Case{"Diff_No_Configuration", "diff %A %E", 2},
                    Exit_Case{"Diff_Banks_No_Configuration", "diff --banks %E %A", 2},
                    Exit_Case{"Diff_Banks_Xml_Is_No_Bank", "diff --banks %G %A", 2},
                    Exit_Case{"Diff_Banks_Bank_3_Too_Large", "diff --banks %H %A", 2},
                    Exit_Case{"Report_No_Configuration", "report %E", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli_Review, Diff_Lines_Are_Grouped_And_End_In_A_Summary) {
    const Run_Result run = Run("diff --banks " + Q(Config("A", 3)) + " " + Q(Config("B", 3, 250, "Other-Pw-555")));
    ASSERT_EQ(run.code, 1) << run.err;
    // The password's device address follows the strings before it; the rest is fixed.
    const auto password = run.out.find(" password: changed\n");
    ASSERT_NE(password, std::string::npos) << run.out;
    const std::string address = run.out.substr(password - 7, 7);
    EXPECT_TRUE(address.starts_with("0xA")) << run.out;
    EXPECT_EQ(run.out, "ParGen.xml: 1\n"
                       "  IEC61850_Server_Password (IEC61850 Server / Password): changed\n"
                       "S7_Protocol.xml: 1\n"
                       "  S7comm Read, row 3: Poll Time: \"1000\" -> \"250\"\n"
                       "bank2.bin: 1\n"
                       "  0x8003C record 2 PollTime: 1000 ms -> 250 ms\n"
                       "bank3.bin: 1\n"
                       "  " + address + " password: changed\n"
                       "Differences: 4 (0 added, 0 removed, 4 changed)\n");
    EXPECT_EQ(run.out.find("Other-Pw-555"), std::string::npos);
    EXPECT_EQ(run.out.find(Password), std::string::npos);
}

// The images of the last update against a build: byte-identical or not decides, with or without
// --banks, and a byte no field stands for counts too.
TEST_F(Cli_Review, Images_Compare_By_Their_Bytes) {
    const std::string a = Config("A", 3);
    ASSERT_EQ(Run("build " + Q(a)).code, 0);
    EXPECT_EQ(Run("diff " + Q(a + "/bin") + " " + Q(a)).code, 0);
    EXPECT_EQ(Run("diff --banks " + Q(a + "/bin/bank2.bin") + " " + Q(a)).code, 0);
    EXPECT_EQ(Run("diff " + Q(a + "/bin") + " " + Q(Config("B", 3, 250))).code, 1);
    std::string bank3 = Slurp(fs::path(a) / "bin" / "bank3.bin");
    bank3[0x300] = 'x';
    Put(fs::path(a) / "bin" / "bank3.bin", bank3);
    const Run_Result run = Run("diff --banks " + Q(a + "/bin") + " " + Q(a));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("bank3.bin: 1\n  0xA0300..0xA0300: 1 byte differs\n"), std::string::npos) << run.out;
}

} // namespace
