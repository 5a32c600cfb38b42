/*
 * Runs the SQLite wrapper against a real file: bound parameters, failures, and two ways of reading
 * rows. executeQuery gathers rows into dictionaries, whereas readRows hands each row to a
 * callback, and both must give the same values. Failed queries answer nil, failed updates and
 * reads answer false.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/sdk/SQLiteDatabase.h"
#include "tests/support/TestSupport.h"

namespace {

class SQLiteDatabaseTest : public qvtest::AppTest {
protected:
    // The file sits in the application's documents folder and must not exist when a test starts,
    // since the failure test expects open(false) to find none.
    std::string path() const { return pf::joinPath(pf::Home::documents(), "t.db"); }
};

TEST_F(SQLiteDatabaseTest, ParametersAreBoundNeverSpliced) {
    pf::SQLiteDatabase db(path());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate("create table t (id integer, name text, photo blob, score real)"));
    ASSERT_TRUE(db.executeUpdate("insert into t values (?, ?, ?, ?)",
                                 {pf::Value(1), pf::Value("O'Brien"), pf::Value(pf::Bytes{0, 1, 2}), pf::Value(2.5)}));
    // A nil value and an explicit null can both be bound; the nil name reads back as null below.
    ASSERT_TRUE(db.executeUpdate("insert into t values (?, ?, ?, ?)",
                                 {pf::Value(2), pf::Value(), pf::Value::null(), pf::Value()}));

    pf::Value rows = db.executeQuery("select * from t where name = ?", {pf::Value("O'Brien")});
    ASSERT_EQ(rows.count(), 1u);
    EXPECT_EQ(rows[0]["id"].integerValue(), 1);
    EXPECT_EQ(rows[0]["photo"], pf::Value(pf::Bytes{0, 1, 2}));
    EXPECT_EQ(rows[0]["score"].doubleValue(), 2.5);

    // Text that would change a spliced statement is only a value here.
    EXPECT_EQ(db.executeQuery("select * from t where name = ?", {pf::Value("x' or '1'='1")}).count(), 0u);
    // SQLite compares the whole text with the integer column. It is not a number, so it stays text
    // and equals no id, while "2" below is converted and finds its row.
    EXPECT_EQ(db.executeQuery("select * from t where id = ?", {pf::Value("1 or 1=1")}).count(), 0u);

    pf::Value second =
        db.executeQuery("select name from t where id = ?", {pf::Value("2")});  // text against an integer column
    ASSERT_EQ(second.count(), 1u);
    EXPECT_TRUE(second[0]["name"].isNull());
}

TEST_F(SQLiteDatabaseTest, FailuresAnswerNilOrFalse) {
    pf::SQLiteDatabase db(path());
    EXPECT_TRUE(db.executeQuery("select 1").isNil());  // not open
    // Has to come before the plain open(), which creates the file.
    EXPECT_FALSE(db.open(false));                      // no file, none made
    EXPECT_FALSE(pf::fileExists(path()));
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(db.executeQuery("select * from missing").isNil());
    EXPECT_TRUE(db.executeQuery("select ?", {}).isNil());  // a parameter left unbound
    EXPECT_FALSE(db.executeUpdate("insert into missing values (1)"));
    // The failed statements above leave the connection usable.
    EXPECT_EQ(db.executeQuery("select 1 as one")[0]["one"].integerValue(), 1);
    db.close();
    EXPECT_FALSE(db.isOpen());
}

TEST_F(SQLiteDatabaseTest, TheRowReaderReadsWhatTheDictionariesHold) {
    pf::SQLiteDatabase db(path());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate("create table t (id integer, name text, photo blob, score real)"));
    ASSERT_TRUE(db.executeUpdate("insert into t values (?, ?, ?, ?)",
                                 {pf::Value(-7), pf::Value("尿频"), pf::Value(pf::Bytes{0, 1}), pf::Value(2.5)}));
    ASSERT_TRUE(db.executeUpdate("insert into t values (?, ?, ?, ?)",
                                 {pf::Value(8), pf::Value(), pf::Value::null(), pf::Value(3.0)}));

    // The order is fixed because the rows of two separate queries are compared by position.
    const std::string sql = "select * from t order by id";
    pf::Value rows = db.executeQuery(sql);
    std::size_t at = 0;
    ASSERT_TRUE(db.readRows(sql, {}, [&](const pf::SQLiteRow& row) {
        // Guards the index into rows. A failed assert here leaves only the callback, not the test.
        ASSERT_LT(at, rows.count());
        // Columns run from 0 to 3. An unknown name gives -1, which reads as null, and index 4, one
        // past the last, reads as empty text.
        EXPECT_EQ(row.columnIndex("nope"), -1);
        EXPECT_TRUE(row.isNull(-1));
        EXPECT_EQ(row.stringValue(row.columnCount()), "");
        for (const char* column : {"id", "name", "photo", "score"}) {
            const int c = row.columnIndex(column);
            const pf::Value held = rows[at][column];
            EXPECT_EQ(row.value(c), held) << column;
            EXPECT_EQ(row.stringValue(c), held.stringValue()) << column;
            EXPECT_EQ(row.isNull(c), held.isNull()) << column;
        }
        ++at;
    }));
    // Without this count, a reader that never called back would pass every check above.
    EXPECT_EQ(at, 2u);

    int calls = 0;
    auto count = [&](const pf::SQLiteRow&) { ++calls; };
    // A missing table, an unbound parameter and a closed database each answer false before any row
    // is handed over, so calls stays 0.
    EXPECT_FALSE(db.readRows("select * from missing", {}, count));
    EXPECT_FALSE(db.readRows("select ?", {}, count));
    db.close();
    EXPECT_FALSE(db.readRows(sql, {}, count));
    EXPECT_EQ(calls, 0);
}

}  // namespace
