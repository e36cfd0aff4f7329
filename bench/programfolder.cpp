/*
 * Builds a temporary folder laid out like an installation and deletes it on destruction. A
 * non-empty path is what ok() reports, so it is set only once the directory exists.
 */
#include "bench/programfolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

ProgramFolder::ProgramFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/varnocfg-bench-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; on failure m_path stays empty and the destructor
    // removes nothing.
    if (!mkdtemp(pattern.data()))
        return;
    m_path = pattern;
    std::error_code error;
    fs::create_directory(file("ports"), error);
    const fs::path bin(VARNOCFG_BIN_DIR);
    fs::create_symlink(VARNOCFG_CLI, file("varnocfg-cli"), error);
    fs::create_symlink(VARNOCFG_GUI, file("varnocfg"), error);
    fs::create_directory_symlink(bin / "locales", file("locales"), error);
    // English and COM1 are settled, so the window starts without asking or complaining.
    std::ofstream(file("varnocfg.ini")) << "[UserInterface]\nLanguage=56\n[Communication]\nCOMPort=1\n";
}

ProgramFolder::~ProgramFolder()
{
    if (ok()) {
        std::error_code error;
        // remove_all deletes the symlinks themselves, not the programs and locales they point to.
        fs::remove_all(m_path, error);
    }
}
