#pragma once

namespace kevtest {

// A tiny BMFont: "A", "B", "%" and "?" on a 64 x 32 page; "B" after "A" is
// kerned by -2.
inline constexpr const char* kTinyFont = R"(<?xml version="1.0"?>
<font>
  <info face="Tiny" size="16"/>
  <common lineHeight="10" base="8" scaleW="64" scaleH="32" pages="1"/>
  <pages><page id="0" file="tiny.png"/></pages>
  <chars count="4">
    <char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="1" xadvance="9"/>
    <char id="66" x="8" y="0" width="6" height="10" xoffset="1" yoffset="0" xadvance="7"/>
    <char id="37" x="16" y="0" width="5" height="10" xoffset="0" yoffset="0" xadvance="6"/>
    <char id="63" x="32" y="16" width="4" height="8" xoffset="0" yoffset="2" xadvance="5"/>
  </chars>
  <kernings count="1"><kerning first="65" second="66" amount="-2"/></kernings>
</font>)";

} // namespace kevtest
