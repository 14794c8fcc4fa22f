/*
 * Exercises the in-memory parameter store filled by setParameterMemory and read by RecallParameter
 * and IsParameterActive. The memory holds a module line ("M|module"), then a header line per
 * parameter ("P|number|...") followed by its value lines. The fixture records every message shown
 * and clears the memory on teardown. The cases cover an unprepared memory and a missing module,
 * reading switches and values, where a parameter's values end, and falling back to defaults for an
 * unlisted parameter.
 */
#include "context/parametermemory.h"

#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// Lines written with "|" for the separator.
QStringList lines(std::initializer_list<const char*> texts) {
    QStringList result;
    // Each "|" becomes the real separator, so the data stays readable here; this helper can never
    // pass a literal "|" into the memory.
    for (const char* text : texts) result << QString::fromUtf8(text).replace(QLatin1Char('|'), kParameterMemorySeparator);
    return result;
}

class ParameterMemoryTest : public ::testing::Test {
protected:
    // The memory is shared state, so without this reset the next test would start with this test's
    // lines already prepared.
    void TearDown() override { setParameterMemory(std::nullopt); }
    test::ScopedRecordingPresenter messages;
};

}  // namespace

TEST_F(ParameterMemoryTest, AnUnpreparedMemorySaysSoAndTheParameterIsInactive) {
    for (const std::optional<QStringList>& memory :
         {std::optional<QStringList>(), std::optional<QStringList>(lines({"M|130"}))}) {
        setParameterMemory(memory);
        EXPECT_FALSE(IsParameterActive(130, 81));
    }
    // One message per call: the second, for a memory that holds only a module header, must be the
    // not-prepared text with flags 16, the same as no memory at all.
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Error en Unit UPrmMmry.\rNo han sido pre-cargados los parámetros"));
    EXPECT_EQ(messages.shown()[1].flags, 16);
}

TEST_F(ParameterMemoryTest, AModuleMissingFromTheMemoryIsNamed) {
    // Module 140 falls between the listed modules 130 and 5001, so it is not found and the message
    // names it.
    setParameterMemory(lines({"M|130", "P|81|1|0|1", "M|5001"}));
    EXPECT_FALSE(IsParameterActive(140, 81));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Error en Unit UPrmMmry.\rNo hay parámetros pre-cargados para el módulo 140"));
}

TEST_F(ParameterMemoryTest, AParameterIsReadFromItsHeaderAndTheValueLinesAfterIt) {
    // Module " 130 " is written with blanks to show the number is trimmed. Module 120 also lists
    // parameter 81, inactive, and must not be the one read.
    setParameterMemory(lines({
        "M|120", "P|81|0|0|0",
        "M| 130 ", "P|7|1|0|1", "x|1|5",
        "P|81|1|1|0", "a|2| Gracias ", "b|1|abc", "c|3|1.234,5", "d|7|9", "e|1",
        "P|82|1|0|1", "f|1|3",
        "M|131", "P|1|1|0|1",
    }));
    const Parameter p = RecallParameter(130, 81);
    EXPECT_TRUE(messages.shown().empty());
    // With header P|81|1|1|0 the result is active, key required and not enabled, so the header
    // fields after the number read as active, key, enabled.
    EXPECT_TRUE(p.switches.active);
    EXPECT_TRUE(p.switches.requiresKey);
    EXPECT_FALSE(p.switches.enabled);
    // " Gracias " is trimmed. "abc" under kind 1 cannot be parsed and gives 0. "1.234,5" reads "."
    // as a thousands mark and "," as the decimal point, giving 1234.5.
    EXPECT_EQ(p.values[1].textValue, QStringLiteral("Gracias"));
    EXPECT_EQ(p.values[2].kind, ParameterKind::Integer);
    EXPECT_EQ(p.values[2].integerValue, 0);  // malformed
    EXPECT_DOUBLE_EQ(p.values[3].decimalValue, 1234.5);
    // An unknown kind such as 7 is kept as it is, with no value read.
    EXPECT_EQ(p.values[4].kind, 7);
    EXPECT_EQ(p.values[4].integerValue, 0);
    // A line with no value field still sets its kind.
    EXPECT_EQ(p.values[5].kind, ParameterKind::Integer);
    EXPECT_EQ(p.values[6].kind, ParameterKind::Unset);

    // The last parameter of a module takes no lines of the next module.
    const Parameter last = RecallParameter(130, 82);
    // The leading field is not an entry number: for 82 the line "f|1|3" still becomes entry 1, so
    // entries follow line order.
    EXPECT_EQ(last.values[1].integerValue, 3);
    // Entry 2 stays Unset because the following "M|131" ends the values, even though it does not
    // begin with P.
    EXPECT_EQ(last.values[2].kind, ParameterKind::Unset);
}

// Any line beginning with "P" ends the values, not only a parameter header: a line a hosting
// program wrote with "P" in its free field is not taken for a value.
TEST_F(ParameterMemoryTest, TheValuesEndAtTheNextLineBeginningWithP) {
    setParameterMemory(lines({"M|130", "P|81|1|0|1", "a|1|5", "b|3|2.5", "Precio|1|9", "c|1|7", "P|82|1|0|1"}));
    const Parameter p = RecallParameter(130, 81);
    EXPECT_EQ(p.values[1].integerValue, 5);
    EXPECT_DOUBLE_EQ(p.values[2].decimalValue, 2.5);
    EXPECT_EQ(p.values[3].kind, ParameterKind::Unset);
    // The scan for 82 still reaches its header after passing the "Precio" line.
    EXPECT_TRUE(IsParameterActive(130, 82));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ParameterMemoryTest, AParameterTheModuleDoesNotListGetsItsDefaults) {
    setParameterMemory(lines({"M|150", "P|7|0|0|0", "P|95|1|1|1", "M|160", "P|61|1|0|1"}));
    // A greater number ends the scan: 61 is not looked for past 95...
    const Parameter skipped = RecallParameter(150, 61);
    // An unlisted 61 takes its defaults: inactive but enabled.
    EXPECT_FALSE(skipped.switches.active);
    EXPECT_TRUE(skipped.switches.enabled);
    // ...nor in the next module.
    const Parameter afterLast = RecallParameter(150, 96);
    EXPECT_FALSE(afterLast.switches.active);
    EXPECT_FALSE(afterLast.switches.requiresKey);
    // Module 160's own 61 is found, so the early stop at 95 only applies within module 150.
    EXPECT_TRUE(IsParameterActive(160, 61));
    // The header P|7|0|0|0 makes 150/7 inactive.
    EXPECT_FALSE(IsParameterActive(150, 7));
    // A missing parameter falls back silently, unlike a missing module or an unprepared memory.
    EXPECT_TRUE(messages.shown().empty());
}
