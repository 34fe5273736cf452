#include "DiaryIndexSql.h"

#include "DiarySearch.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

// The archive index's two tokenizers, added to every connection it opens:
// SQLite knows them by name only, and a connection without them cannot read
// or change the full-text tables.
//
// "tavrin_words" is unicode61 with remove_diacritics 2, whose every token
// holding a character of a spaceless script becomes one stand-in token: the
// pair index serves those runs, no Words term can meet them, and the stand-in
// keeps the positions of the words around them, so that a phrase never
// matches across a Chinese run. "tavrin_pairs" gives the tokens of
// ForEachPair.

using namespace DiaryIndexInternal;

namespace {

// One byte no unicode61 token holds.
constexpr char kStandIn[] = "\x01";

struct WordsTokenizer {
    fts5_tokenizer inner{};
    Fts5Tokenizer* instance = nullptr;
};

struct WordsRelay {
    void* context;
    int (*token)(void*, int, const char*, int, int, int);
    std::string_view text;
};

int WordsCreate(void* api, const char**, int, Fts5Tokenizer** out)
{
    auto* fts5 = static_cast<fts5_api*>(api);
    std::unique_ptr<WordsTokenizer> tokenizer(new (std::nothrow) WordsTokenizer());
    if (!tokenizer)
        return SQLITE_NOMEM;
    void* innerContext = nullptr;
    int result = fts5->xFindTokenizer(fts5, "unicode61", &innerContext, &tokenizer->inner);
    if (result != SQLITE_OK)
        return result;
    const char* arguments[] = {"remove_diacritics", "2"};
    result = tokenizer->inner.xCreate(innerContext, arguments, 2, &tokenizer->instance);
    if (result != SQLITE_OK)
        return result;
    *out = reinterpret_cast<Fts5Tokenizer*>(tokenizer.release());
    return SQLITE_OK;
}

void WordsDelete(Fts5Tokenizer* handle)
{
    auto* tokenizer = reinterpret_cast<WordsTokenizer*>(handle);
    tokenizer->inner.xDelete(tokenizer->instance);
    delete tokenizer;
}

int WordsTokenize(Fts5Tokenizer* handle, void* context, int flags, const char* text, int length,
                  int (*token)(void*, int, const char*, int, int, int))
{
    auto* tokenizer = reinterpret_cast<WordsTokenizer*>(handle);
    WordsRelay relay{context, token, std::string_view(text, static_cast<std::size_t>(std::max(length, 0)))};
    return tokenizer->inner.xTokenize(
        tokenizer->instance, &relay, flags, text, length,
        [](void* to, int tokenFlags, const char* word, int size, int start, int end) {
            const auto& relay = *static_cast<WordsRelay*>(to);
            const bool inText = start >= 0 && start <= end && static_cast<std::size_t>(end) <= relay.text.size();
            if (inText && HasSpacelessScript(relay.text.substr(static_cast<std::size_t>(start),
                                                               static_cast<std::size_t>(end - start))))
                return relay.token(relay.context, tokenFlags, kStandIn, 1, start, end);
            return relay.token(relay.context, tokenFlags, word, size, start, end);
        });
}

// Pairs need no settings: the handle, SQLite's own interface, is never read.
int PairsCreate(void* api, const char**, int, Fts5Tokenizer** out)
{
    *out = static_cast<Fts5Tokenizer*>(api);
    return SQLITE_OK;
}

void PairsDelete(Fts5Tokenizer*) {}

struct PairsRelay {
    void* context;
    int (*token)(void*, int, const char*, int, int, int);
};

int PairsTokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length,
                  int (*token)(void*, int, const char*, int, int, int))
{
    PairsRelay relay{context, token};
    const bool query = (flags & FTS5_TOKENIZE_QUERY) != 0;
    // Nothing may be thrown through SQLite's frames.
    try {
        return ForEachPair(std::string_view(text, static_cast<std::size_t>(std::max(length, 0))), query, &relay,
                           [](void* to, std::string_view pair, int start, int end) {
                               const auto& relay = *static_cast<PairsRelay*>(to);
                               return relay.token(relay.context, 0, pair.data(), static_cast<int>(pair.size()), start,
                                                  end);
                           });
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (...) {
        return SQLITE_ERROR;
    }
}

// SQLite hands out its full-text interface through a pointer bound to a query.
fts5_api* Fts5Of(sqlite3* connection)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api && api->iVersion >= 2 ? api : nullptr;
}

}  // namespace

bool DiaryIndexInternal::AddTokenizers(const QSqlDatabase& db)
{
    if (!db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* const connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return false;
    fts5_api* const api = Fts5Of(connection);
    if (!api)
        return false;
    // SQLite keeps copies of these.
    fts5_tokenizer words{WordsCreate, WordsDelete, WordsTokenize};
    fts5_tokenizer pairs{PairsCreate, PairsDelete, PairsTokenize};
    return api->xCreateTokenizer(api, "tavrin_words", api, &words, nullptr) == SQLITE_OK &&
           api->xCreateTokenizer(api, "tavrin_pairs", api, &pairs, nullptr) == SQLITE_OK;
}
