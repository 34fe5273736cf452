#pragma once
#include "RichText.h"

#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// Diary entries made up for the benchmarks: words drawn with a Zipf-like
// law, as in real text (a few very common words, a long tail of rare ones),
// half of them Western text with accents, half Chinese. The same seed gives
// the same words, so a benchmark can name a word the entries hold.
class TextMaker {
public:
    explicit TextMaker(unsigned seed);

    // A rank between 0 and n - 1, small ranks far more often than large ones.
    std::size_t Zipf(std::size_t n);
    // The word of a rank: 0 is the most common.
    const std::string& Word(std::size_t rank) const { return FWords[rank]; }
    // About bytes of text in lines of about 120 bytes.
    std::string Western(std::size_t bytes);
    std::string Chinese(std::size_t bytes);

private:
    std::mt19937 FRandom;
    std::vector<std::string> FWords;
    std::vector<std::string> FHan;
};

// The text as a document of one paragraph a line, every third line starting
// with a bold word.
RichDocument DiaryDocument(const std::string& text);

// count diary files of about 1 KB in folders of 100 under root, made once
// and kept for the next run (a file "done" marks a finished set); returns the
// picture paths in list order, and leaves the first Chinese entry's text in
// chineseText.
std::vector<std::string> MakeDiaries(const std::filesystem::path& root, int count, std::string& chineseText);
