/*
 * Gives a check box under Fusion a proxy style of its own. After Fusion paints the check
 * indicator, the style outlines it again in a colour that averages the palette's window text and
 * window colours, channel by channel. Boxes under any other style are left as they are.
 */
#include "CheckBoxEdge.h"

#include <QCheckBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace kestrin {

namespace {

const QString kFusion = QStringLiteral("fusion");

class EdgedBoxStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox)
            return;
        const QColor text = option->palette.color(QPalette::WindowText);
        const QColor window = option->palette.color(QPalette::Window);
        // Each channel is the integer mean: white text over a (40,40,40) window gives
        // (147,147,147).
        const QColor edge((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                          (text.blue() + window.blue()) / 2);
        painter->save();
        // With antialiasing off, the one-pixel rectangle lands on whole pixels rather than
        // blurring across two.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(edge);
        painter->setBrush(Qt::NoBrush);
        // Where Fusion draws its own edge.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

void keepCheckBoxEdgeVisible(QCheckBox *box)
{
    if (box->style()->name().compare(kFusion, Qt::CaseInsensitive) != 0)
        return;
    // The box's own copy of the style, owned by it: the application's style stays as it is.
    auto *style = new EdgedBoxStyle(kFusion);
    // The box is the parent, so the style is deleted with it; QWidget::setStyle does not take
    // ownership of the style.
    style->setParent(box);
    box->setStyle(style);
}

} // namespace kestrin
