/*
 * Overrides three pixel metrics, a 2-pixel caption gap and a 12 x 12 radio indicator, deferring
 * all others to the base style.
 */
#include "ui/PanelStyle.h"

int PanelStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
    switch (metric) {
        case PM_RadioButtonLabelSpacing:
            return 2;
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 12;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
