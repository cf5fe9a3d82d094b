#pragma once
// TDashBox: a focusable, read-only one-line box that shows its Text and
// carries a dots button (TDashButton) at its right edge. The text cannot be
// edited; OnClick fires when the dots are clicked, when the text is
// double-clicked and on Space. A single click on the text only focuses it.

#include "platform/WinControl.h"

#include <cstdint>

// The border of a box: none, or a line (sunken with Ctl3D, flat without).
enum class TBorderStyle : std::uint8_t { bsNone = 0, bsSingle = 1 };

// The dots button: a windowless control on the box that looks pressed while
// the left button, pressed on it, is held with the pointer inside it, and
// fires OnClick when released there.
class TDashButton : public platform::GraphicControl {
public:
    // The owner, which must be a windowed control, becomes the parent as well.
    explicit TDashButton(platform::Component* owner);
    std::string ClassName() const override { return "TDashButton"; }

    bool Pressed() const noexcept { return pressed_; }

    void MouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y) override;
    void MouseUp(platform::MouseButton button, platform::ShiftState shift, int x, int y) override;
    void MouseMove(platform::ShiftState shift, int x, int y) override;

protected:
    void Paint() override;

private:
    void SetPressed(bool value);

    bool pressed_ = false;
};

class TDashBox : public platform::CustomControl {
public:
    explicit TDashBox(platform::Component* owner);
    ~TDashBox() override;
    std::string ClassName() const override { return "TDashBox"; }

    TDashButton* DashButton;

    // Setting a different text repaints; the same text does nothing.
    const std::string& Text() const noexcept { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }

    // While on with a single border, the height follows the font at every
    // window creation (and when either setting changes).
    bool AutoSize() const noexcept { return autoSize_; }
    void SetAutoSize(bool value);
    TBorderStyle BorderStyle() const noexcept { return borderStyle_; }
    // Recreates the window, so that the new border shows.
    void SetBorderStyle(TBorderStyle value);

    // The dots button's OnClick: fires the box's own OnClick, with the box as sender.
    virtual void ButtonClick(platform::Component& sender);

    void MouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, platform::ShiftState shift) override;

protected:
    void CreateParams(platform::CreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void WndProc(platform::Message& message) override;
    LRESULT EraseBackground(HDC dc) override;
    void Ctl3DChanged() override;

private:
    void UpdateHeight();
    void AdjustHeight();
    void PlaceButton();

    bool autoSize_ = true;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
};
