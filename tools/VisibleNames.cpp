// VisibleNames <preprocessed text> <source to write>
// Lists what the sources of the skin editor's export can see, so that the names it guesses for
// them meet none of it: the build preprocesses the header those sources include (with its
// #defines kept) and this tool writes, sorted and each once, every word of that text (every
// framework, library and system name, keywords and macros among them; words of literals too, which
// costs a guess nothing), and the file name of every header it took in. The list keeps in step
// with the framework's headers because the build makes it anew from them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace
{
bool IsWordStart(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
}

bool IsWordChar(char ch)
{
    return IsWordStart(ch) || (ch >= '0' && ch <= '9');
}

void AddWords(std::string_view line, std::set<std::string>& words)
{
    for (std::size_t at = 0; at < line.size();)
    {
        if (!IsWordChar(line[at]))
        {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && IsWordChar(line[end]))
            ++end;
        // A number's letters ("0x7fffL") are no name.
        if (IsWordStart(line[at]))
            words.emplace(line.substr(at, end - at));
        at = end;
    }
}

// The file a line marker (# 12 "/usr/include/stdio.h" 3) names, without its folder.
void AddHeaderName(std::string_view line, std::set<std::string>& headers)
{
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (open == std::string_view::npos || close <= open + 1)
        return;
    const std::string_view path = line.substr(open + 1, close - open - 1);
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!name.empty() && name.front() != '<')
        headers.emplace(name);
}

void WriteArray(std::ostream& out, const char* name, const std::set<std::string>& items)
{
    out << "extern const std::string_view " << name << "[];\n"
        << "const std::string_view " << name << "[] = {\n";
    for (const std::string& item : items)
        out << "    \"" << item << "\",\n";
    out << "};\n"
        << "extern const std::size_t " << name << "Count;\n"
        << "const std::size_t " << name << "Count = " << items.size() << ";\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: VisibleNames <preprocessed text> <source to write>" << std::endl;
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::cerr << "VisibleNames: " << argv[1] << " cannot be read" << std::endl;
        return 1;
    }
    std::set<std::string> words;
    std::set<std::string> headers;
    for (std::string line; std::getline(in, line);)
    {
        // A line marker ("# 12 \"/usr/include/stdio.h\" 3") names the file the text came from.
        const bool marker =
            line.size() > 2 && line[0] == '#' && line[1] == ' ' && line[2] >= '0' && line[2] <= '9';
        if (marker)
            AddHeaderName(line, headers);
        else
            AddWords(line, words);
    }
    if (words.empty())
    {
        std::cerr << "VisibleNames: " << argv[1] << " holds no name" << std::endl;
        return 1;
    }

    const std::string target = argv[2];
    const std::string temporary = target + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "// Written by the build (tools/VisibleNames.cpp) from the header the export's sources "
               "include.\n"
            << "#include <cstddef>\n#include <string_view>\n\nnamespace NV::SkinUtils\n{\n";
        WriteArray(out, "kVisibleNames", words);
        WriteArray(out, "kIncludedHeaderNames", headers);
        out << "} // namespace NV::SkinUtils\n";
        if (!out)
        {
            std::cerr << "VisibleNames: " << temporary << " cannot be written" << std::endl;
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::cerr << "VisibleNames: " << target << " cannot be written" << std::endl;
        return 1;
    }
    return 0;
}
