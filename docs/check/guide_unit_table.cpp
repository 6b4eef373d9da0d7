// Prints the guide's unit table, generated from the catalogue; with --update FILE, writes it
// between the unit table markers of FILE instead.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "Gl1/Startup.h"
#include "GuideExamples.h"
#include "UnitTable.h"

int main(int argc, char** argv) {
    qv::StartUp();
    const std::string table = qv::guide::UnitTableMarkdown();
    if (argc == 1) {
        std::cout << table;
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "--update") != 0) {
        std::cerr << "usage: guide-unit-table [--update FILE.md]\n";
        return 64;
    }
    const std::string markdown = qv::guide::ReadWholeFile(argv[2]);
    std::string updated;
    if (!qv::guide::ReplaceBetweenMarkers(markdown, table, updated)) {
        std::cerr << argv[2] << ": no unit table markers\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << updated;
    return out.good() ? 0 : 1;
}
