#pragma once
// Small configuration folders written inline, for the report and comparison tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/temp_folder.h"

namespace qm::test {

class Scratch {
public:
    Scratch() : path_(Make_Temp_Folder("qm_review_")) {}
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // A configuration folder (with its bin folder) named name.
    std::string Folder(const std::string& name) const {
        const std::string dir = path_ + "/" + name;
        std::filesystem::create_directories(dir + "/bin");
        return dir;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One enabled read rule; the PLC's last octet, poll time and mnemonic vary.
inline std::string Read_Rule(int octet, int poll = 1000, const std::string& mnemonic = "") {
    return "<row Enable=\"Y\" PLC_Address=\"192.168.0." + std::to_string(octet) +
           "\" PLC_Port=\"102\" PLC_Type=\"S71200\" Rack=\"0\" Slot=\"1\" Data_Type=\"Int\" Data_Identifier=\"DB\" "
           "DB_Number=\"1\" PLC_Area=\"Inputs (I)\" PLC_Add=\"" + std::to_string(2 * octet) +
           "\" PLC_Bit=\"0\" PollTime=\"" + std::to_string(poll) + "\" Position=\"" + std::to_string(octet) +
           "\" Bit=\"0\" Swap=\"N\" SwapWord=\"N\" Mnemonic=\"" + mnemonic + "\"/>";
}

inline void Put_Rules(const std::string& folder, const std::vector<std::string>& read_rules) {
    std::string xml = "<S7_Protocol><S7_Protocol_Read>";
    for (const auto& rule : read_rules) xml += rule;
    Put(folder + "/S7_Protocol.xml", xml + "</S7_Protocol_Read><S7_Protocol_Write/></S7_Protocol><!--SW_VERSION = 1.003-->");
}

inline void Put_Par_Gen(const std::string& folder, const std::string& elements) {
    Put(folder + "/ParGen.xml", "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 1.000-->");
}

// Texts that must never appear in any output unless secrets are asked for.
inline constexpr const char* Server_Password = "Pw-Kessel-4711";
inline constexpr const char* Key_Text = "-----BEGIN PRIVATE KEY-----\nKEYBODY-SECRET-99\n-----END PRIVATE KEY-----";
inline constexpr const char* Key_Body = "KEYBODY-SECRET-99";
inline constexpr const char* Key_Password = "Kp-Geheim-0815";

inline std::string Secret_Elements(const std::string& password = Server_Password) {
    return "<IEC61850_Server_Password>" + password + "</IEC61850_Server_Password><TLS_Server_Enable>1</TLS_Server_Enable>"
           "<TLS_Server_Key>" + std::string(Key_Text) + "</TLS_Server_Key><TLS_Server_Key_Password>" + Key_Password +
           "</TLS_Server_Key_Password>";
}

} // namespace qm::test
