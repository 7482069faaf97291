// REST, RPC and function calls over HTTP: row-level security between users, the guarded
// procedures' newer-wins rule and counts, PostgREST filters with awkward values, and the test
// server's fault injection and request log.
#include "testbackend.h"

#include <QJsonArray>
#include <QUrl>
#include <QtTest>

namespace {
// A signed-up test user. The id is the one the server gave at sign-up; it goes into the user_id of
// rows and is compared with what the server returns.
struct Account {
    std::string token;
    QString id;
};

// A complete live row. The id also serves as origin_id, so a test can filter on either column with
// the same value. The dates are passed on as plain text, which lets a test send an invalid one on
// purpose.
QJsonObject entry(const QString &id, const QString &userId, const QString &title, const QString &updatedAt)
{
    return QJsonObject{{"id", id}, {"user_id", userId}, {"origin_id", id}, {"category_id", "c1"}, {"title", title},
                       {"prompt", "body"}, {"created_at", "2025-01-01T00:00:00.000Z"}, {"updated_at", updatedAt},
                       {"deleted_at", QJsonValue::Null}, {"sort_order", 1.0}, {"last_modified_by", "d1"}};
}

// Escapes everything but letters, digits and "-._~", so that a filter value stays inside its own
// query parameter: "x & y" becomes "x%20%26%20y", where a bare "&" would start the next parameter.
std::string encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text).toStdString();
}
} // namespace

class TestServerRest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and then the tests in the order they are declared, each once per row
    // of its _data function if it has one. If the setup fails, none of them runs.
    void initTestCase();
    void rowsStayWithTheirOwner();
    void anotherUsersIdAnswersAsMissing_data();
    void anotherUsersIdAnswersAsMissing();
    void guardedUpsertAppliesNewerRows_data();
    void guardedUpsertAppliesNewerRows();
    void guardedPatchChangesOnlyNewer();
    void filtersMatchExactValues_data();
    void filtersMatchExactValues();
    void nullFilterLeavesTrashedRowsOut();
    void plainUpsertMergesDuplicates();
    void deleteUserDataAndAccount();
    void faultsAnswerInsteadOfTheHandler_data();
    void faultsAnswerInsteadOfTheHandler();

private:
    Account account(const std::string &email);
    int upsert(const Account &who, const QJsonArray &rows, int *status = nullptr);
    QStringList ids(const Account &who, const std::string &query);

    // One server and one database for the whole run: rows written by one test are still there for
    // the next. Each test therefore uses ids of its own, and those that need an empty account or
    // delete one sign up another user.
    std::unique_ptr<TestBackend> m_backend;
    Account m_alice;
    Account m_bob;
};

void TestServerRest::initTestCase()
{
    m_backend = std::make_unique<TestBackend>();
    QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
    m_alice = account("alice@example.org");
    m_bob = account("bob@example.org");
}

// Signs the user up and takes both values from the session in the answer: the token from
// "access_token", the id from the nested "user" object.
Account TestServerRest::account(const std::string &email)
{
    const QJsonObject session = m_backend->signUp(email);
    return {session.value("access_token").toString().toStdString(), session.value("user").toObject().value("id").toString()};
}

// Returns how many rows the procedure says it applied, or -1 for any status but 200, so that a
// refused call cannot pass for one that applied nothing. A caller that cares why it was refused
// passes `status`.
int TestServerRest::upsert(const Account &who, const QJsonArray &rows, int *status)
{
    const auto reply = m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded", QJsonObject{{"rows", rows}},
                                       who.token);
    if (status)
        *status = reply.status;
    // The body is a bare number only on success. Errors carry a JSON object, on which std::stoi
    // would throw, so the status is checked first.
    return reply.status == 200 ? std::stoi(reply.body) : -1;
}

// The ids of the rows this user can see, in ascending order so that they compare directly with a
// fixed list. The query is appended to existing parameters, so it is either empty or starts with
// "&".
QStringList TestServerRest::ids(const Account &who, const std::string &query)
{
    QStringList out;
    const auto reply = m_backend->call("GET", "/rest/v1/prompt_entries?select=id&order=id.asc" + query, std::nullopt, who.token);
    for (const auto &row : reply.json().array())
        out << row.toObject().value("id").toString();
    return out;
}

void TestServerRest::rowsStayWithTheirOwner()
{
    QCOMPARE(upsert(m_bob, {entry("bob-1", m_bob.id, "Bob's", "2025-01-01T00:00:00Z")}), 1);

    // A foreign row is filtered out of the result, not reported as forbidden; Bob's identical
    // query shows that the row is there.
    QCOMPARE(ids(m_alice, "&id=eq.bob-1"), QStringList());
    QCOMPARE(ids(m_bob, "&id=eq.bob-1"), QStringList{"bob-1"});
    // Anonymous callers have no access to the tables at all.
    const auto anonymous = m_backend->call("GET", "/rest/v1/prompt_entries?select=id");
    QCOMPARE(anonymous.status, 401);
    QCOMPARE(anonymous.json().object().value("code").toString(), QString("42501"));

    // Changing or deleting a foreign row answers 204 like any filter that matches nothing. The
    // status alone does not show that the row survived; the read as Bob at the end does.
    QCOMPARE(m_backend->call("PATCH", "/rest/v1/prompt_entries?id=eq.bob-1", QJsonObject{{"title", "Alice was here"}},
                             m_alice.token).status, 204);
    QCOMPARE(m_backend->call("DELETE", "/rest/v1/prompt_entries?id=in.(\"bob-1\")", std::nullopt, m_alice.token).status, 204);

    int status = 0;
    // Alice's rows claiming Bob are refused outright.
    QCOMPARE(upsert(m_alice, {entry("alice-x", m_bob.id, "forged", "2030-01-01T00:00:00Z")}, &status), -1);
    QCOMPARE(status, 403);
    QCOMPARE(m_backend->call("POST", "/rest/v1/prompt_entries", QJsonArray{entry("alice-y", m_bob.id, "x", "2030-01-01T00:00:00Z")},
                             m_alice.token).status, 403);
    // The id exists and the date is newer than Bob's, so neither a missing row nor an older date
    // can explain the refusal: it is the user_id that is not the caller's.
    QCOMPARE(m_backend->call("POST", "/rest/v1/prompt_entries?on_conflict=id",
                             QJsonArray{entry("bob-1", m_bob.id, "mine", "2030-01-01T00:00:00Z")}, m_alice.token,
                             {{"Prefer", "resolution=merge-duplicates"}}).status, 403);

    // Read with Bob's token, since Alice would see nothing either way. The old title shows that
    // her patch, delete and merge all left the row alone.
    const auto kept = m_backend->call("GET", "/rest/v1/prompt_entries?select=title&id=eq.bob-1", std::nullopt, m_bob.token);
    QCOMPARE(kept.json().array().at(0).toObject().value("title").toString(), QString("Bob's"));
}

// The columns describe one way of writing and the exact status and body expected. The guarded
// procedures count 0 applied rows, while the table endpoints report the same success as for a
// write that went through.
void TestServerRest::anotherUsersIdAnswersAsMissing_data()
{
    QTest::addColumn<std::string>("method");
    QTest::addColumn<std::string>("path");
    QTest::addColumn<std::string>("prefer");
    QTest::addColumn<int>("status");
    QTest::addColumn<std::string>("answer");
    // Each row writes Alice's own row under an id Bob already holds; she must learn nothing of his
    // row, and her upload must not be left failing for ever.
    QTest::newRow("guarded upsert") << std::string("POST") << std::string("/rest/v1/rpc/upsert_prompt_entries_guarded")
                                    << std::string() << 200 << std::string("0");
    QTest::newRow("guarded patch") << std::string("POST") << std::string("/rest/v1/rpc/patch_prompt_entries_guarded")
                                   << std::string() << 200 << std::string("0");
    QTest::newRow("insert") << std::string("POST") << std::string("/rest/v1/prompt_entries") << std::string() << 201
                            << std::string();
    // Asked to return what was written, the server answers an empty list, which shows that the 201
    // stands for no row at all.
    QTest::newRow("insert returning rows") << std::string("POST") << std::string("/rest/v1/prompt_entries")
                                           << std::string("return=representation") << 201 << std::string("[]");
    QTest::newRow("merging upsert") << std::string("POST") << std::string("/rest/v1/prompt_entries?on_conflict=id")
                                    << std::string("resolution=merge-duplicates") << 201 << std::string();
    // Here Alice's existing row is to take over Bob's id. The test replaces {own} with the id of
    // that row, which is known only once the test runs.
    QTest::newRow("renaming update") << std::string("PATCH") << std::string("/rest/v1/prompt_entries?id=eq.{own}")
                                     << std::string() << 204 << std::string();
}

void TestServerRest::anotherUsersIdAnswersAsMissing()
{
    QFETCH(std::string, method);
    QFETCH(std::string, path);
    QFETCH(std::string, prefer);
    QFETCH(int, status);
    QFETCH(std::string, answer);
    // The row's name goes into the ids, so each way of writing gets a fresh pair: "guarded patch"
    // gives "taken-guarded-patch" and "own-guarded-patch". Blanks become dashes because these ids
    // are put into URLs without escaping.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    const QString taken = "taken-" + tag;
    const QString own = "own-" + tag;
    QCOMPARE(upsert(m_bob, {entry(taken, m_bob.id, "Bob's", "2025-01-01T00:00:00Z")}), 1);
    QCOMPARE(upsert(m_alice, {entry(own, m_alice.id, "Alice's", "2025-01-01T00:00:00Z")}), 1);

    // The row names Alice as its owner and is years newer than Bob's, so it passes both the owner
    // check and the newer-wins rule. Only the taken id stands in its way.
    const QJsonObject row = entry(taken, m_alice.id, "Alice's copy", "2030-01-01T00:00:00Z");
    QJsonValue body = QJsonArray{row};
    // Three shapes of body: procedures take the rows wrapped in an object, PATCH takes the changed
    // fields alone, and a plain insert takes an array.
    if (path.find("/rpc/") != std::string::npos)
        body = QJsonObject{{"rows", QJsonArray{row}}};
    else if (method == "PATCH")
        body = QJsonObject{{"id", taken}};
    const auto pos = path.find("{own}");
    if (pos != std::string::npos)
        path.replace(pos, 5, own.toStdString());
    const auto reply = m_backend->call(method, path, body, m_alice.token,
                                       prefer.empty() ? httplib::Headers{} : httplib::Headers{{"Prefer", prefer}});
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, answer);

    const auto bobs = m_backend->call("GET", "/rest/v1/prompt_entries?select=title,user_id&id=eq." + taken.toStdString(),
                                      std::nullopt, m_bob.token);
    QCOMPARE(bobs.json().array().at(0).toObject().value("title").toString(), QString("Bob's"));
    QCOMPARE(bobs.json().array().at(0).toObject().value("user_id").toString(), m_bob.id);
    // Of the two ids Alice sees only her own, so the taken one was not handed to her and the
    // renaming update left her row under its old id.
    QCOMPARE(ids(m_alice, "&id=in.(" + taken.toStdString() + "," + own.toStdString() + ")"), QStringList{own});
}

void TestServerRest::guardedUpsertAppliesNewerRows_data()
{
    QTest::addColumn<QString>("secondUpdatedAt");
    QTest::addColumn<int>("applied");
    QTest::addColumn<QString>("storedTitle");
    // Newer by a single microsecond. A comparison cut to milliseconds would take the two times for
    // equal and ignore the row.
    QTest::newRow("newer wins") << "2025-03-01T00:00:00.000001Z" << 1 << "second";
    QTest::newRow("same time is a repeat") << "2025-03-01T00:00:00Z" << 0 << "first";
    QTest::newRow("older is ignored") << "2025-02-28T23:59:59.999Z" << 0 << "first";
}

void TestServerRest::guardedUpsertAppliesNewerRows()
{
    QFETCH(QString, secondUpdatedAt);
    QFETCH(int, applied);
    QFETCH(QString, storedTitle);
    const QString id = "guard-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    QCOMPARE(upsert(m_alice, {entry(id, m_alice.id, "first", "2025-03-01T00:00:00Z"),
                              entry(id + "-other", m_alice.id, "other", "2025-03-01T00:00:00Z")}), 2);
    // The second row has an id not stored yet, so it counts whatever happens to the first: 2 when
    // the newer row wins, 1 otherwise. Its January date does not matter, as there is nothing to
    // compare it with, and an ignored row must not hold back the rest of the batch.
    QCOMPARE(upsert(m_alice, {entry(id, m_alice.id, "second", secondUpdatedAt),
                              entry(id + "-new", m_alice.id, "new", "2025-01-01T00:00:00Z")}), applied + 1);
    const auto stored = m_backend->call("GET", "/rest/v1/prompt_entries?select=title&id=eq." + id.toStdString(), std::nullopt,
                                        m_alice.token);
    QCOMPARE(stored.json().array().at(0).toObject().value("title").toString(), storedTitle);
}

void TestServerRest::guardedPatchChangesOnlyNewer()
{
    QCOMPARE(upsert(m_alice, {entry("patch-1", m_alice.id, "before", "2025-05-01T00:00:00Z")}), 1);
    const auto patch = [&](const QJsonArray &rows, const Account &who) {
        return m_backend->call("POST", "/rest/v1/rpc/patch_prompt_entries_guarded", QJsonObject{{"rows", rows}}, who.token);
    };
    // Against the stored May date, the April patch is stale, the June one applies and the unknown
    // id creates nothing, so the count is 1.
    QCOMPARE(patch({QJsonObject{{"id", "patch-1"}, {"title", "stale"}, {"updated_at", "2025-04-01T00:00:00Z"}},
                    QJsonObject{{"id", "patch-1"}, {"title", "after"}, {"updated_at", "2025-06-01T00:00:00Z"}},
                    QJsonObject{{"id", "missing"}, {"title", "x"}, {"updated_at", "2025-06-01T00:00:00Z"}}},
                   m_alice).body,
             std::string("1"));
    QCOMPARE(patch({QJsonObject{{"id", "patch-1"}, {"title", "bob"}, {"updated_at", "2026-01-01T00:00:00Z"}}}, m_bob).body,
             std::string("0"));
    // Giving the row away is an error for the whole call, not a row left uncounted, even though
    // the date is newer than the stored one.
    const auto refused = patch({QJsonObject{{"id", "patch-1"}, {"user_id", m_bob.id}, {"updated_at", "2026-01-01T00:00:00Z"}}},
                               m_alice);
    QCOMPARE(refused.json().object().value("code").toString(), QString("42501"));
    const auto stored = m_backend->call("GET", "/rest/v1/prompt_entries?select=title,prompt&id=eq.patch-1", std::nullopt,
                                        m_alice.token);
    QCOMPARE(stored.json().array().at(0).toObject().value("title").toString(), QString("after"));
    // None of the patches named the prompt, so it must still hold what the upsert wrote: a patch
    // touches only the fields it is given.
    QCOMPARE(stored.json().array().at(0).toObject().value("prompt").toString(), QString("body"));
}

// Each value holds characters that mean something in a filter list or in a URL, so it matches only
// if quoting, escaping and parsing agree.
void TestServerRest::filtersMatchExactValues_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::newRow("double quote") << "say \"hi\"";
    QTest::newRow("comma") << "a,b";
    QTest::newRow("parentheses") << "f(x)";
    QTest::newRow("backslash") << "back\\slash";
    QTest::newRow("blank and ampersand") << "x & y";
}

void TestServerRest::filtersMatchExactValues()
{
    QFETCH(QString, wanted);
    // Rows whose ids are fragments of the wanted one must not match.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString exact = tag + "|" + wanted;
    // What careless parsing would find instead: splitting "comma|a,b" at the comma yields
    // "comma|a", and stopping at the parenthesis in "parentheses|f(x)" yields "parentheses|f". The
    // copy with a blank at its end catches a server that trims values.
    const QStringList decoys{tag + "|a", tag + "|b", tag + "|say", tag + "|f", exact + " "};
    QJsonArray rows{entry(exact, m_alice.id, "t", "2025-01-01T00:00:00Z")};
    for (const auto &decoy : decoys)
        rows.append(entry(decoy, m_alice.id, "t", "2025-01-01T00:00:00Z"));
    QCOMPARE(upsert(m_alice, rows), int(rows.size()));

    QString quoted = exact;
    // Backslashes are doubled before the quotes are escaped. The other way round, the backslash
    // just put before a quote would be doubled too and the quote would end the value early.
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    QCOMPARE(ids(m_alice, "&id=in." + encoded("(\"" + quoted + "\",\"" + tag + "|none\")")), QStringList{exact});
    // With eq the value runs to the end of the parameter, so it is sent without quotes or
    // backslash escapes, only percent-encoded.
    QCOMPARE(ids(m_alice, "&id=eq." + encoded(exact)), QStringList{exact});
    QCOMPARE(ids(m_alice, "&user_id=eq." + m_alice.id.toStdString() + "&origin_id=in." + encoded("(\"" + quoted + "\")")),
             QStringList{exact});

    QCOMPARE(m_backend->call("DELETE", "/rest/v1/prompt_entries?id=in." + encoded("(\"" + quoted + "\")"), std::nullopt,
                             m_alice.token).status, 204);
    // The delete must have taken the exact row alone; two of the decoys are looked up to show that
    // they outlived it.
    QCOMPARE(ids(m_alice, "&origin_id=in." + encoded("(\"" + tag + "|a\",\"" + tag + "|b\")")),
             (QStringList{tag + "|a", tag + "|b"}));
}

void TestServerRest::nullFilterLeavesTrashedRowsOut()
{
    // A new user, so that the trashed row is the only one in the account and an empty answer can
    // only come from the filter.
    const Account dave = account("dave@example.org");
    QJsonObject trashed = entry("dave-trashed", dave.id, "t", "2025-01-01T00:00:00Z");
    trashed.insert("deleted_at", "2025-01-02T00:00:00Z");
    QCOMPARE(upsert(dave, {trashed}), 1);
    QCOMPARE(ids(dave, "&deleted_at=is.null&limit=1"), QStringList());
    QCOMPARE(upsert(dave, {entry("dave-live", dave.id, "l", "2025-01-01T00:00:00Z")}), 1);
    QCOMPARE(ids(dave, "&user_id=eq." + dave.id.toStdString() + "&deleted_at=is.null&limit=1"), QStringList{"dave-live"});
    // An unknown word after "is." is an error. Were it ignored, the query would quietly return
    // trashed rows as well.
    QCOMPARE(m_backend->call("GET", "/rest/v1/prompt_entries?select=id&deleted_at=is.nothing", std::nullopt, dave.token).status,
             400);
}

void TestServerRest::plainUpsertMergesDuplicates()
{
    const QJsonArray rows{entry("plain-1", m_alice.id, "one", "bad-date"), entry("plain-2", m_alice.id, "two", "2025-01-01T00:00:00Z")};
    const auto invalid = m_backend->call("POST", "/rest/v1/prompt_entries?on_conflict=id", rows, m_alice.token,
                                         {{"Prefer", "resolution=merge-duplicates"}});
    QCOMPARE(invalid.status, 400);
    QCOMPARE(invalid.json().object().value("code").toString(), QString("22007"));

    QJsonObject fixed = rows.at(0).toObject();
    fixed.insert("updated_at", "2025-01-01T00:00:00Z");
    // The same eleven columns that entry() fills, with each name in double quotes.
    const std::string columns = "&columns=" + encoded("\"id\",\"user_id\",\"origin_id\",\"category_id\",\"title\",\"prompt\","
                                                      "\"created_at\",\"updated_at\",\"deleted_at\",\"sort_order\",\"last_modified_by\"");
    QCOMPARE(m_backend->call("POST", "/rest/v1/prompt_entries?on_conflict=id" + columns, QJsonArray{fixed, rows.at(1)},
                             m_alice.token, {{"Prefer", "resolution=merge-duplicates"}}).status, 201);
    // Only the title changes, not updated_at. The merge still replaces the stored row, as the read
    // below shows: the newer-wins rule belongs to the guarded procedures, not to this endpoint.
    fixed.insert("title", "one again");
    // Without the merge preference a repeated id is a conflict, but only because the row is
    // Alice's own. For an id that another user holds the same insert answers 201, so as not to
    // reveal it.
    QCOMPARE(m_backend->call("POST", "/rest/v1/prompt_entries", QJsonArray{fixed}, m_alice.token).status, 409);
    QCOMPARE(m_backend->call("POST", "/rest/v1/prompt_entries?on_conflict=id", QJsonArray{fixed}, m_alice.token,
                             {{"Prefer", "resolution=merge-duplicates"}}).status, 201);
    // In descending order plain-2 comes first, so skipping one row and taking one leaves plain-1.
    // The escaped blank in the select list must be accepted as well.
    const auto page = m_backend->call("GET", "/rest/v1/prompt_entries?select=id,%20title&id=in.(plain-1,plain-2)&order=id.desc"
                                      "&offset=1&limit=1", std::nullopt, m_alice.token);
    QCOMPARE(page.json().array(), (QJsonArray{QJsonObject{{"id", "plain-1"}, {"title", "one again"}}}));
    QCOMPARE(m_backend->call("GET", "/rest/v1/prompt_entries?select=nope", std::nullopt, m_alice.token).status, 400);
    QCOMPARE(m_backend->call("GET", "/rest/v1/users?select=id", std::nullopt, m_alice.token).status, 404);
}

void TestServerRest::deleteUserDataAndAccount()
{
    const Account carol = account("carol@example.org");
    QCOMPARE(upsert(carol, {entry("carol-1", carol.id, "c", "2025-01-01T00:00:00Z")}), 1);
    QCOMPARE(m_backend->call("POST", "/rest/v1/rpc/delete_user_data", QJsonObject{}, carol.token).status, 204);
    QCOMPARE(ids(carol, ""), QStringList());
    // Relies on rows that earlier tests stored for Alice, so at least one of them has to run
    // before this one.
    QVERIFY(!ids(m_alice, "").isEmpty());

    // Deleting the data leaves the account usable: the same token can still write. The new row
    // also means that the account is not empty when it is deleted.
    QCOMPARE(upsert(carol, {entry("carol-2", carol.id, "c", "2025-01-01T00:00:00Z")}), 1);
    QCOMPARE(m_backend->raw("POST", "/functions/v1/delete_account", "", {{"apikey", m_backend->publishableKey()}}).status, 401);
    const auto deleted = m_backend->call("POST", "/functions/v1/delete_account", std::nullopt, carol.token);
    QCOMPARE(deleted.status, 200);
    QCOMPARE(deleted.json().object().value("user_id").toString(), carol.id);
    // Signing in again is refused because the account itself is gone, not just its rows.
    QCOMPARE(m_backend->call("POST", "/auth/v1/token?grant_type=password",
                             QJsonObject{{"email", "carol@example.org"}, {"password", "password-1"}}).status, 400);
    QVERIFY(!ids(m_alice, "").isEmpty());
}

void TestServerRest::faultsAnswerInsteadOfTheHandler_data()
{
    QTest::addColumn<QString>("key");
    // A QJsonValue, because a fault is set either by an error code, which is text, or by a status,
    // which is a number.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("22P02") << "code" << QJsonValue("22P02") << 400 << "22P02";
    QTest::newRow("23505") << "code" << QJsonValue("23505") << 409 << "23505";
    QTest::newRow("42501") << "code" << QJsonValue("42501") << 403 << "42501";
    QTest::newRow("PGRST301") << "code" << QJsonValue("PGRST301") << 401 << "PGRST301";
    // From here on only the status is set and the server picks the code to go with it; in the rows
    // above it derives the status from the code.
    QTest::newRow("401") << "status" << QJsonValue(401) << 401 << "PGRST301";
    QTest::newRow("500") << "status" << QJsonValue(500) << 500 << "PGRST000";
    QTest::newRow("503") << "status" << QJsonValue(503) << 503 << "PGRST000";
}

void TestServerRest::faultsAnswerInsteadOfTheHandler()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(int, status);
    QFETCH(QString, code);
    const std::string path = "/rest/v1/rpc/upsert_prompt_entries_guarded";
    // Empties the request log, which also holds the calls of earlier tests, so that the entries
    // read by position below are this test's own.
    QCOMPARE(m_backend->raw("DELETE", "/_test/requests", "", {}).status, 204);
    // The fault is good for two calls to this path and is then used up, so the third call reaches
    // the real procedure.
    QCOMPARE(m_backend->raw("POST", "/_test/faults",
                            QJsonDocument(QJsonObject{{"path", QString::fromStdString(path)}, {"count", 2}, {key, value}})
                                .toJson().toStdString(),
                            {}).status,
             201);
    const QJsonArray rows{entry("fault-row", m_alice.id, "f", "2025-01-01T00:00:00Z")};
    for (int i = 0; i < 2; ++i) {
        const auto faulted = m_backend->call("POST", path, QJsonObject{{"rows", rows}}, m_alice.token);
        QCOMPARE(faulted.status, status);
        QCOMPARE(faulted.json().object().value("code").toString(), code);
    }
    const auto third = m_backend->call("POST", path, QJsonObject{{"rows", rows}}, m_alice.token);
    QCOMPARE(third.status, 200);
    // The server logs a request's status once the answer is on its way, so the
    // last entry may still be open for a moment after the reply arrived.
    QJsonArray log;
    // Fetches the log anew on each try. Three entries are the two faulted calls and the real one,
    // so the calls to /_test/ themselves must not be logged. A status of 0 marks an entry that is
    // still open.
    QTRY_VERIFY_WITH_TIMEOUT(
        (log = m_backend->raw("GET", "/_test/requests", "", {}).json().object().value("requests").toArray()).size() == 3
            && log.at(2).toObject().value("status").toInt() != 0,
        5000);
    QCOMPARE(log.at(0).toObject().value("status").toInt(), status);
    QCOMPARE(log.at(2).toObject().value("status").toInt(), 200);
    // The log keeps the kind of authorization but not the token that came with it, while the
    // request body is kept.
    QCOMPARE(log.at(2).toObject().value("authorization").toString(), QString("Bearer"));
    QVERIFY(log.at(2).toObject().value("body").toString().contains("fault-row"));
    QVERIFY(!log.at(2).toObject().contains("token"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerRest)
#include "tst_serverrest.moc"
