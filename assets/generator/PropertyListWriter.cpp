#include "PropertyListWriter.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace generator {

static std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

void PropertyListWriter::number(const std::string& key, double value)
{
    std::ostringstream element;
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        element << "<integer>" << static_cast<long long>(value) << "</integer>";
    } else {
        element.precision(17);
        element << "<real>" << value << "</real>";
    }
    m_entries.emplace_back(key, element.str());
}

void PropertyListWriter::string(const std::string& key, const std::string& value)
{
    m_entries.emplace_back(key, "<string>" + escaped(value) + "</string>");
}

void PropertyListWriter::boolean(const std::string& key, bool value)
{
    m_entries.emplace_back(key, value ? "<true/>" : "<false/>");
}

void PropertyListWriter::write(const std::filesystem::path& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (auto& [key, value] : m_entries)
        out << "\t<key>" << escaped(key) << "</key>\n\t" << value << "\n";
    out << "</dict>\n</plist>\n";
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}
