// The binary field encodings of the configuration tables.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "protocol/tables/ConfigTables.h"
#include "protocol/tables/TableCodec.h"
#include "tests/client/config/table_bytes.h"

namespace {

using config_test::TableBytes;

// Checks the table codec from small to large: record sizes, then single text, number and int
// fields, then whole records decoded and encoded. TextField makes one zero-padded field for the
// text and number tests, and its input must fit in 100 bytes. The decoding tests for whole records
// take their input from TableBytes, so expected values do not depend on the encoder. The last test
// joins both directions by decoding what the encoder wrote.
std::array<uint8_t, 100> TextField(std::string_view text) {
    std::array<uint8_t, 100> field{};
    std::copy(text.begin(), text.end(), field.begin());
    return field;
}

TEST(TableCodec, RecordSizesMatchTheFileLayout) {
    // Ten ints and three 100-byte fields: 40 + 300 = 340. The land and gift rain records are nine
    // ints, 36 bytes, and a landmark has four ints and three texts, 316.
    EXPECT_EQ(config::RecordSize<config::BuildConfig>(), 340u);
    EXPECT_EQ(config::RecordSize<config::LandConfig>(), 36u);
    EXPECT_EQ(config::RecordSize<config::GiftRainConfig>(), 36u);
    EXPECT_EQ(config::RecordSize<config::LandmarkConfig>(), 316u);
}

TEST(TableCodec, TextFieldEndsAtTheLastNonZeroByte) {
    using namespace std::string_literals;
    const struct {
        // A std::string keeps its length, so zero bytes inside a case survive; a plain C string
        // would end at the first one.
        std::string stored;
        std::string expected;
    } cases[] = {
        {""s, ""s},          // 100 zero bytes
        {"abc"s, "abc"s},    // abc and 97 zero bytes
        {"a\0b"s, "a\0b"s},  // zeros before a non-zero byte stay
        {"\0\0x"s, "\0\0x"s},
        {"caf\xC3\xA9"s, "caf\xC3\xA9"s},                // UTF-8 passes through
        {std::string(100, 'z'), std::string(100, 'z')},  // a full field has no terminator
    };
    for (const auto& c : cases) {
        // Only the zeros at the end count as padding, so "a\0b" comes back as three characters,
        // not one.
        EXPECT_EQ(config::DecodeText(TextField(c.stored)), c.expected)
            << "stored " << c.stored.size() << " bytes";
    }
}

TEST(TableCodec, DoubleFieldReadsADecimalNumberElseZero) {
    // The whole text must be one finite decimal number, with outer spaces allowed. A good
    // beginning is not enough: "12.5abc" gives 0, not 12.5. "1e999" is too large for a double and
    // gives 0, not infinity. The result alone therefore cannot tell a bad text from a stored "0".
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5", 12.5}, {"-3", -3},        {"+2.25", 2.25},
        {"1e3", 1000},  {"1.5E-2", 0.015}, {" 7 ", 7},
        {".5", 0.5},    {"0", 0},          {"7980000000", 7.98e9},
        {"abc", 0},     {"", 0},           {"12.5abc", 0},
        {"1,5", 0},     {"0x10", 0},       {"inf", 0},
        {"nan", 0},     {"1e999", 0},      {"+-1", 0},
        {"--1", 0},     {"1e", 0},         {"-", 0},
        {"1 2", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(config::DecodeDouble(TextField(c.text)), c.expected)
            << '"' << c.text << '"';
    }
}

TEST(TableCodec, IntsAreLittleEndianAndSigned) {
    // The lowest byte comes first, so 78 56 34 12 reads as 0x12345678. Four different bytes make
    // any wrong order visible. FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed int.
    const std::array<uint8_t, 4> one{1, 0, 0, 0}, big{0x78, 0x56, 0x34, 0x12},
        minusTwo{0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(config::DecodeInt(one), 1);
    EXPECT_EQ(config::DecodeInt(big), 0x12345678);
    EXPECT_EQ(config::DecodeInt(minusTwo), -2);
}

// Every field at its documented place: a record written by hand with a distinct value per field.
TEST(TableCodec, BuildRecordFieldsInFileOrder) {
    // Written field by field because TableBytes::Build puts the same filler in several places,
    // which would hide two swapped fields.
    const std::vector<uint8_t> bytes = TableBytes()
                                           .Int(1007)
                                           .Int(2)
                                           .Text("4440")
                                           .Text("17800")
                                           .Int(7)
                                           .Int(111)
                                           .Int(30002)
                                           .Int(30005)
                                           .Int(4)
                                           .Text("148.5")
                                           .Int(4000)
                                           .Int(1008)
                                           .Int(1006);
    // Checks the hand-written input itself, so a field left out above is caught before decoding.
    ASSERT_EQ(bytes.size(), 340u);
    const auto b = config::DecodeRecord<config::BuildConfig>(bytes);
    EXPECT_EQ(b.id, 1007);
    EXPECT_EQ(b.map_id, 2);
    EXPECT_EQ(b.base_coin, 4440);
    EXPECT_EQ(b.compound_coin, 17800);
    EXPECT_EQ(b.level, 7);
    EXPECT_EQ(b.unlock_land, 111);
    EXPECT_EQ(b.gift_rain_id, 30002);
    EXPECT_EQ(b.special_gift_rain_id, 30005);
    EXPECT_EQ(b.produce_coin_cd, 4);
    // 148.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(b.produce_coin_amount, 148.5);
    EXPECT_EQ(b.add_amount_cd, 4000);
    EXPECT_EQ(b.next_id, 1008);
    EXPECT_EQ(b.pre_id, 1006);
}

TEST(TableCodec, LandGiftRainAndLandmarkFieldsInFileOrder) {
    // bytes() returns a reference into the temporary builder, which lives until the end of this
    // statement and so outlasts the decoding.
    const auto land = config::DecodeRecord<config::LandConfig>(
        TableBytes().Int(203).Int(2).Int(1).Int(8).Int(6).Int(3).Int(1).Int(10).Int(4).bytes());
    // The stored type 2 must come out as GOLD. The expected record is filled by position, so it
    // depends on the order in which the struct declares its members.
    EXPECT_EQ(land, (config::LandConfig{203, config::LandType::GOLD, 1, 8, 6, 3, 1, 10, 4}));

    const auto rain = config::DecodeRecord<config::GiftRainConfig>(TableBytes()
                                                                       .Int(30005)
                                                                       .Int(2)
                                                                       .Int(16000)
                                                                       .Int(10000)
                                                                       .Int(1)
                                                                       .Int(2)
                                                                       .Int(3)
                                                                       .Int(4)
                                                                       .Int(5)
                                                                       .bytes());
    EXPECT_EQ(rain, (config::GiftRainConfig{30005, 2, 16000, 10000, 1, 2, 3, 4, 5}));

    const auto mark = config::DecodeRecord<config::LandmarkConfig>(
        TableBytes().Int(20001).Int(1).Int(301).Text("DOUBLE").Int(2).Text("10").Text("3").bytes());
    // The last two fields stay text, "10" and "3", while the 2 before them is an int.
    EXPECT_EQ(mark, (config::LandmarkConfig{20001, 1, 301, "DOUBLE", 2, "10", "3"}));
}

TEST(TableCodec, EncodedRecordsReadBackAndOverlongTextIsRefused) {
    // The coin amounts are far beyond the range of a 32-bit int, so this also tests large numbers
    // in text fields.
    const config::BuildConfig build{1030,  1, 2.39e11, 9.58e11, 30, 212, 30004,
                                    30007, 6, 7.98e9,  6000,    0,  1029};
    std::vector<uint8_t> bytes;
    // EncodeRecord returns an empty result on success and the name of the refused field otherwise.
    EXPECT_TRUE(config::EncodeRecord(build, bytes).empty());
    ASSERT_EQ(bytes.size(), 340u);
    EXPECT_EQ(config::DecodeRecord<config::BuildConfig>(bytes), build);

    // 0.1 and friends have no exact binary form: the text written must still read back exactly.
    for (const double v : {0.1, 1.0 / 3.0, -2.5e-7, 123456789.125}) {
        // The comparison is exact on purpose, as a tolerance would hide lost digits. A value such
        // as 1/3 can need 17 significant digits to read back unchanged.
        EXPECT_EQ(config::ParseDecimal(config::FormatDecimal(v)), v);
    }

    config::LandmarkConfig mark{20001, 1, 301, std::string(101, 'x'), 2, "", ""};
    // Three marker bytes stand for earlier output, which shows that encoding appends to the buffer
    // and does not replace it.
    bytes.assign(3, 0xAA);
    // The overlong text is the fourth field, after three valid ints. An unchanged size shows that
    // those 12 bytes are not left behind.
    EXPECT_EQ(config::EncodeRecord(mark, bytes), "function_type");
    EXPECT_EQ(bytes.size(), 3u) << "a refused record leaves the buffer as it was";
    // 100 characters is the longest text that fits, filling the field with no zero byte at the
    // end.
    mark.function_type = std::string(100, 'x');
    EXPECT_TRUE(config::EncodeRecord(mark, bytes).empty());
    EXPECT_EQ(bytes.size(), 3u + 316u);
}

}  // namespace
