#pragma once
// A program folder of the bench's own, as a technician's installation looks: the programs
// linked in, their locales, a settings file, and ports/com1 reaching a simulated card.
// Removed with everything in it when the object goes.
#include <string>

class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Where a simulated card places its link to appear as COM1.
    std::string com1() const { return file("ports/com1"); }

private:
    std::string m_path;
};
