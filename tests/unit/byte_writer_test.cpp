// The byte writer: exact little-endian bytes, read back by the byte reader.
#include "base/byte_reader.h"
#include "base/byte_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each value is written low byte first, so 0x1234 becomes 34 12 and the U64 ends with 01; the
// empty Bytes call adds nothing, leaving 17 bytes.
TEST(ByteWriter, LittleEndianBytesReadBackByTheReader) {
    ByteWriter writer;
    writer.U8(0xAB);
    writer.U16(0x1234);
    writer.U32(0x89ABCDEFu);
    writer.U64(0x0102030405060708ull);
    const uint8_t tail[] = {'x', 'y'};
    writer.Bytes(tail);
    writer.Bytes({});
    const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x08, 0x07,
                                           0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 'x',  'y'};
    ASSERT_EQ(writer.bytes(), expected);

    ByteReader reader(writer.bytes());
    EXPECT_EQ(reader.U8(), 0xAB);
    EXPECT_EQ(reader.U16(), 0x1234);
    EXPECT_EQ(reader.U32(), 0x89ABCDEFu);
    EXPECT_EQ(reader.U64(), 0x0102030405060708ull);
    // The reader stops short of the two tail bytes, which stay unread.
    EXPECT_EQ(reader.remaining(), 2u);

    // Take hands over the bytes and leaves the writer empty.
    const std::vector<uint8_t> taken = writer.Take();
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(writer.size(), 0u);
}

TEST(ByteWriter, AppendsToInitialBytes) {
    // Writes append after the bytes given to the constructor; 0xFFFE goes on as FE FF.
    ByteWriter writer(std::vector<uint8_t>{1, 2});
    writer.U16(0xFFFE);
    EXPECT_EQ(writer.bytes(), (std::vector<uint8_t>{1, 2, 0xFE, 0xFF}));
}

} // namespace
