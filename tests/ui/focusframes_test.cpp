#include "ui/focusframes.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// Every test starts and ends with an empty stack.
class FocusFramesTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveFocusFrames(FocusFrameCount()); }
    void TearDown() override { RemoveFocusFrames(FocusFrameCount()); }
};

}  // namespace

TEST(DarkenColour, TakesSixtyFourFromEachComponentDownToZero)
{
    struct Case {
        QColor colour;
        QColor darkened;
    };
    const Case cases[] = {
        {QColor(255, 255, 255), QColor(191, 191, 191)},
        {QColor(30, 100, 200), QColor(0, 36, 136)},
        {QColor(64, 63, 0), QColor(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DarkenColour(c.colour), c.darkened) << c.colour.name().toStdString();
}

TEST_F(FocusFramesTest, FrameLiesBehindItsControlAndFollowsIt)
{
    QWidget form;
    auto* label = new QLabel(QStringLiteral("descripción"), &form);
    label->setGeometry(10, 20, 100, 18);
    form.show();
    FocusFrame* frame = AddFocusFrame(&form, label);
    ASSERT_NE(frame, nullptr);

    EXPECT_EQ(frame->parentWidget(), &form);
    EXPECT_EQ(frame->geometry(), QRect(12, 22, 102, 20));
    const QObjectList& children = form.children();
    EXPECT_LT(children.indexOf(frame), children.indexOf(label)) << "the control is painted over its frame";

    label->setGeometry(40, 50, 60, 10);
    EXPECT_EQ(frame->geometry(), QRect(42, 52, 62, 12));
    label->hide();
    EXPECT_TRUE(frame->isHidden());
}

TEST_F(FocusFramesTest, RemovingTakesFramesFromTheTopAndStopsAtAnEmptyStack)
{
    QWidget form;
    auto* label = new QLabel(&form);
    QPointer<FocusFrame> first = AddFocusFrame(&form, label);
    QPointer<FocusFrame> second = AddFocusFrame(&form, label);
    QPointer<FocusFrame> third = AddFocusFrame(&form, label);
    ASSERT_EQ(FocusFrameCount(), 3);

    RemoveFocusFrames(2);
    EXPECT_EQ(FocusFrameCount(), 1);
    EXPECT_FALSE(third);
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);

    RemoveFocusFrames(5);
    EXPECT_EQ(FocusFrameCount(), 0);
    EXPECT_FALSE(first);
}

TEST_F(FocusFramesTest, FramesOfAFormAlreadyGoneAreOnlyTakenOffTheStack)
{
    {
        QWidget form;
        AddFocusFrame(&form, new QLabel(&form));
    }
    QWidget later;
    QPointer<FocusFrame> survivor = AddFocusFrame(&later, new QLabel(&later));
    ASSERT_EQ(FocusFrameCount(), 2);
    RemoveFocusFrames(2);
    EXPECT_EQ(FocusFrameCount(), 0);
    EXPECT_FALSE(survivor);
}

TEST_F(FocusFramesTest, StackRefusesFramesBeyondItsSize)
{
    QWidget form;
    auto* label = new QLabel(&form);
    for (int i = 0; i < MaxFocusFrames; ++i)
        ASSERT_NE(AddFocusFrame(&form, label), nullptr);
    EXPECT_EQ(AddFocusFrame(&form, label), nullptr);
    EXPECT_EQ(FocusFrameCount(), MaxFocusFrames);
}
