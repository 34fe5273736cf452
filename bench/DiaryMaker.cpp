/*
 * Builds a vocabulary from a seeded generator, draws texts from it, turns them into formatted
 * documents and writes these as dated diary files. One generator serves both the vocabulary and
 * the later draws, so a text depends on every draw made before it, and the order of calls is part
 * of the result.
 */
#include "DiaryMaker.h"

#include "Paths.h"
#include "RtfWriter.h"
#include "caDiaryFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

TextMaker::TextMaker(unsigned seed) : FRandom(seed)
{
    static const char* const syllables[] = {"ca", "fé", "ma", "ri", "to", "lé", "su", "no", "vi", "ré", "pa",
                                            "go", "lu", "ne", "ta", "ço", "mi", "de", "sa", "bo", "ün", "ke"};
    std::uniform_int_distribution<int> count(1, 3);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(syllables) - 1);
    for (int i = 0; i < 5000; ++i) {
        std::string word;
        // Ranks 0 to 50 get one to three syllables and later ones two to four, so the words drawn
        // most often tend to be short.
        const int n = count(FRandom) + (i > 50 ? 1 : 0);
        for (int s = 0; s < n; ++s)
            word += syllables[pick(FRandom)];
        FWords.push_back(word);
    }
    // Common characters of Chinese text.
    const std::string han = "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学"
                            "对可里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头"
                            "面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者"
                            "向情部正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世";
    // Each of these characters takes three bytes in UTF-8, so a character of another length would
    // shift all the cuts after it.
    for (std::size_t pos = 0; pos < han.size(); pos += 3)
        FHan.push_back(han.substr(pos, 3));
}

std::size_t TextMaker::Zipf(std::size_t n)
{
    // Inverse of a 1/x law over [1, n].
    const double u = std::uniform_real_distribution<double>(0, 1)(FRandom);
    // For n = 5000, u = 0.5 gives exp(4.26), about 70.7, cut to 70 and so rank 69: half of the
    // draws fall on the first 70 ranks. The limit keeps a result rounded up to n within the range.
    return std::min(n - 1, static_cast<std::size_t>(std::exp(u * std::log(static_cast<double>(n)))) - 1);
}

std::string TextMaker::Western(std::size_t bytes)
{
    std::string text;
    std::size_t line = 0;
    // The size is tested before each word, so the text ends on a whole word and may run a little
    // past the size asked for.
    while (text.size() < bytes) {
        const std::string& word = FWords[Zipf(FWords.size())];
        text += word;
        line += word.size() + 1;
        if (line > 120) {
            text += ".\n";
            line = 0;
        } else {
            text += ' ';
        }
    }
    return text;
}

std::string TextMaker::Chinese(std::size_t bytes)
{
    std::string text;
    std::size_t line = 0;
    while (text.size() < bytes) {
        text += FHan[Zipf(FHan.size())];
        // Counts characters, not bytes: a full line is 40 * 3 bytes plus 4 for the full stop and
        // line break. Asked for 1000 bytes, this gives 8 lines (992 bytes) and 3 more characters,
        // 1001 in all.
        if (++line % 40 == 0)
            text += "。\n";
    }
    return text;
}

RichDocument DiaryDocument(const std::string& text)
{
    RichDocument document;
    std::size_t start = 0;
    int n = 0;
    while (start < text.size()) {
        // A last line without a line break ends at the size of the text; a final line break adds
        // no empty paragraph.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        TextFormat plain;
        plain.fontName = "Arial";
        TextFormat bold = plain;
        bold.bold = true;
        const std::string line = text.substr(start, end - start);
        const std::size_t cut = line.find(' ');
        // The space stays with the plain run, so the two runs join up to the original line. A line
        // without a space, as the Chinese ones are, stays plain.
        if (++n % 3 == 0 && cut != std::string::npos)
            document.paragraphs.push_back(Paragraph{{{line.substr(0, cut), bold}, {line.substr(cut), plain}}});
        else
            document.paragraphs.push_back(Paragraph{{{line, plain}}});
        start = end + 1;
    }
    return document;
}

std::vector<std::string> MakeDiaries(const fs::path& root, int count, std::string& chineseText)
{
    std::vector<std::string> pictures;
    TextMaker maker(42);
    const bool exists = fs::exists(root / "done");
    for (int i = 0; i < count; ++i) {
        const fs::path folder = root / ("day" + std::to_string(i / 100));
        const std::string picture = (folder / ("IMG_" + std::to_string(i) + ".jpg")).string();
        pictures.push_back(picture);
        const bool chinese = i % 2 == 1;
        // Drawn even when the files exist already: skipping a draw would change the later texts,
        // and chineseText has to be filled on every run.
        const std::string text = chinese ? maker.Chinese(1000) : maker.Western(1000);
        if (chinese && chineseText.empty())
            chineseText = text;
        if (exists)
            continue;
        if (i % 100 == 0)
            fs::create_directories(folder);
        // Days count from 1 January 1970, so the first entry falls on 13 February 2000; after 7000
        // entries the dates repeat.
        const auto date = std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{11000 + i % 7000}}};
        std::ofstream(ChangeFileExt(picture, ".doc"), std::ios::binary)
            << WriteRtf(ComposeDiary(date, WeatherFromStored(i % 3), DiaryDocument(text), "/"));
    }
    // Written after all the entries, so a run broken off earlier leaves no mark and the next one
    // writes the set again.
    std::ofstream(root / "done") << "ok";
    return pictures;
}
