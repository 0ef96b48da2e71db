#pragma once
// The look of the panel's small radio buttons: a slightly smaller indicator and a narrow gap
// before the caption, so that captions such as "Custom" fit the buttons' design widths.

#include <QProxyStyle>

class PanelStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
