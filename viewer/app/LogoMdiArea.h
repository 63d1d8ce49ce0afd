// The main window's MDI area, with the program's logo centred behind the document windows.
#pragma once

#include <QMdiArea>
#include <QPixmap>

// The logo and the About picture: drawn once, at the given size.
QPixmap APP_MakeLogo(int Width, int Height);
QIcon APP_MakeIcon();

class LogoMdiArea : public QMdiArea {
  Q_OBJECT

public:
  explicit LogoMdiArea(QWidget* pParent = nullptr);
  QPoint LogoPosition() const; // top-left of the logo in viewport coordinates

protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

private:
  QPixmap _Logo;
};
