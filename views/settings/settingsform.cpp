#include "views/settings/settingsform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
// Pixel formats of the engine's frames that the preview can show as they are.
const int kFormatBgra32 = 13;
} // namespace

CSettingsForm::CSettingsForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CSettingsForm"));
    auto *title = new QLabel(tr("Settings"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    m_pLblPreview = new QLabel(tr("Camera preview"), this);
    m_pLblPreview->setObjectName(QStringLiteral("m_pLblPreview"));
    m_pLblPreview->setMinimumSize(320, 180);
    m_pLblPreview->setAlignment(Qt::AlignCenter);
    m_pLblPreview->setStyleSheet(QStringLiteral("background: #202020; color: #c0c0c0;"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_pLblPreview);
    layout->addStretch();
}

void CSettingsForm::updateScale(double scale)
{
    if (scale > 0)
        m_scale = scale;
}

void CSettingsForm::slotOnDeliverFrame(kx::engine::KXFrame frame)
{
    if (!isVisible() || frame.is_remote)
        return;
    const int width = frame.size.width;
    const int height = frame.size.height;
    if (frame.pix_fmt != kFormatBgra32 || !frame.data || width <= 0 || height <= 0)
        return;
    const int stride = frame.frame_int1 > 0 ? frame.frame_int1 : width * 4;
    if (stride < width * 4 || qint64(stride) * height > qint64(frame.data_size))
        return;
    // Copied before returning: the buffer goes back to the engine afterwards.
    const QImage image(static_cast<const uchar *>(frame.data), width, height, stride,
                       QImage::Format_ARGB32);
    m_pLblPreview->setPixmap(QPixmap::fromImage(image.copy()).scaled(
        m_pLblPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

CContainerSettingsFormWidget::CContainerSettingsFormWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CContainerSettingsFormWidget"));
    setWindowTitle(tr("Settings"));
    resize(520, 360);
    m_pForm = new CSettingsForm(this);
    auto *close = new QPushButton(tr("Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pForm);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

} // namespace kx_app::views
