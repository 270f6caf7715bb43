<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: vistrel [--help | --version | --toggle | --on | --off | --status]

A tray utility for the Vistrel head-mounted view-control device: it checks the device
and turns leaning toward the screen into F11 and F12 key presses in the focused window,
switched on and off with a hotkey (F7). Started without options it lives in the tray;
only Exit in the tray menu ends it.

  --help     print this text and exit
  --version  print the version and exit
  --toggle   switch Z control of the running Vistrel on or off, as its hotkey does
  --on       switch Z control on (nothing changes when it is on already)
  --off      switch Z control off (nothing changes when it is off already)
  --status   print whether Z control is on, and the head tracker
The last four print the state (&quot;Z control on&quot; or &quot;Z control off&quot;) and exit with
status 0, or with status 1 when no Vistrel of this user runs. Bind &quot;vistrel --toggle&quot;
to a shortcut of the desktop where the hotkey cannot reach the program.

Settings: Vistrel.ini beside the executable; an installed copy keeps it in
$XDG_CONFIG_HOME/Vistrel/Vistrel.ini (by default ~/.config/Vistrel/Vistrel.ini).
</source>
        <translation>Usage: vistrel [--help | --version | --toggle | --on | --off | --status]

A tray utility for the Vistrel head-mounted view-control device: it checks the device
and turns leaning toward the screen into F11 and F12 key presses in the focused window,
switched on and off with a hotkey (F7). Started without options it lives in the tray;
only Exit in the tray menu ends it.

  --help     print this text and exit
  --version  print the version and exit
  --toggle   switch Z control of the running Vistrel on or off, as its hotkey does
  --on       switch Z control on (nothing changes when it is on already)
  --off      switch Z control off (nothing changes when it is off already)
  --status   print whether Z control is on, and the head tracker
The last four print the state (&quot;Z control on&quot; or &quot;Z control off&quot;) and exit with
status 0, or with status 1 when no Vistrel of this user runs. Bind &quot;vistrel --toggle&quot;
to a shortcut of the desktop where the hotkey cannot reach the program.

Settings: Vistrel.ini beside the executable; an installed copy keeps it in
$XDG_CONFIG_HOME/Vistrel/Vistrel.ini (by default ~/.config/Vistrel/Vistrel.ini).
</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmAbout</name>
    <message>
        <source>Программа предназначена для проверки Vistrel - устройства управления обзором
в авиасимуляторах. Программа также позволяет осуществить ступенчатое управление по оси Z в игре &quot;ИЛ2 - штурмовик&quot;.</source>
        <translation>This program checks Vistrel, the view-control device for flight simulators.
It also gives stepwise control of the view on the Z axis in the game &quot;IL-2 Sturmovik&quot;.</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmMain</name>
    <message>
        <source>Индикатор границ для выходного значения по оси Z.</source>
        <translation>Shows the bounds of the output Z value.</translation>
    </message>
    <message>
        <source>Индикатор входного значения по оси Z.</source>
        <translation>Shows the input Z value.</translation>
    </message>
    <message>
        <source>Индикатор X и Y:<byte value="xd"/>
Кликните, чтобы стереть трек.</source>
        <translation>X and Y indicator:<byte value="xd"/>
Click to clear the track.</translation>
    </message>
    <message>
        <source>Индикатор выходного значения по оси Z.</source>
        <translation>Shows the output Z value.</translation>
    </message>
    <message>
        <source>Индикатор границ ступеней управления по оси Z.</source>
        <translation>Shows the bounds of the Z control steps.</translation>
    </message>
    <message>
        <source>Текущие координаты X, Y, и Z.</source>
        <translation>Current X, Y and Z coordinates.</translation>
    </message>
    <message>
        <source>Инвертировать ось X<byte value="xd"/>
(Действует только на индикатор)</source>
        <translation>Invert the X axis<byte value="xd"/>
(Affects the indicator only)</translation>
    </message>
    <message>
        <source>Инвертировать ось Y<byte value="xd"/>
(Действует только на индикатор)</source>
        <translation>Invert the Y axis<byte value="xd"/>
(Affects the indicator only)</translation>
    </message>
    <message>
        <source>Поменять оси X и Y.<byte value="xd"/>
(Действует на индикатор и ось Z)</source>
        <translation>Swap the X and Y axes.<byte value="xd"/>
(Affects the indicator and Z control)</translation>
    </message>
    <message>
        <source>Вкл/Выкл управления по оси Z.</source>
        <translation>Z control on/off.</translation>
    </message>
    <message>
        <source>Показывать трек на индикаторе.</source>
        <translation>Show the track on the indicator.</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmRX_F11F12</name>
    <message>
        <source>Индикатор нажатий кнопок F11 и F12.</source>
        <translation>Shows the F11 and F12 key presses.</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmSignZ</name>
    <message>
        <source>Управление по оси Z включено</source>
        <translation>Z control is on</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmTurning</name>
    <message>
        <source>Информация о джойстике с выбранным ID.</source>
        <translation>Information on the joystick with the selected ID.</translation>
    </message>
    <message>
        <source>ID - номер выбранного джойстика.</source>
        <translation>ID - the number of the selected joystick.</translation>
    </message>
    <message>
        <source>Zmax (Zmin...65535) - задает максимальную координату<byte value="xd"/>
по оси Z. Координаты, равные и большие Zmax, будут<byte value="xd"/>
соответствовать углу обзора 30 градусов<byte value="xd"/>
- &quot;Прильнуть к прицелу&quot;.</source>
        <translation>Zmax (Zmin...65535) - sets the highest Z coordinate.<byte value="xd"/>
Z at or above Zmax gives<byte value="xd"/>
the 30 degree view angle<byte value="xd"/>
- &quot;Gunsight view&quot;.</translation>
    </message>
    <message>
        <source>Zmin (0...Zmax) - задает минимальную координату по оси Z.<byte value="xd"/>
Координаты, равные и меньшие Zmin, будут соответствовать<byte value="xd"/>
углу обзора 90 градусов - &quot;Широкоугольный обзор&quot;.</source>
        <translation>Zmin (0...Zmax) - sets the lowest Z coordinate.<byte value="xd"/>
Z at or below Zmin gives<byte value="xd"/>
the 90 degree view angle - &quot;Wide view&quot;.</translation>
    </message>
    <message>
        <source>(0 ... 500) - компенсация спада координаты Z<byte value="xd"/>
при отклонении обзора от центра по оси X.</source>
        <translation>(0 ... 500) - makes up for the drop in Z<byte value="xd"/>
when the view moves off centre along X.</translation>
    </message>
    <message>
        <source>(0 ... 500) - компенсация спада координаты Z<byte value="xd"/>
при отклонении обзора от центра по оси Y.</source>
        <translation>(0 ... 500) - makes up for the drop in Z<byte value="xd"/>
when the view moves off centre along Y.</translation>
    </message>
    <message>
        <source>(-100...100) - смещение, необходимое для компенсации<byte value="xd"/>
несимметричного влияния на Z координаты Y.<byte value="xd"/>
(если излучатель закреплен на лбу, приблизительно равно -25)</source>
        <translation>(-100...100) - offset that makes up for<byte value="xd"/>
Y pulling Z unevenly up and down.<byte value="xd"/>
(about -25 with the emitter on the forehead)</translation>
    </message>
    <message>
        <source>(0...141) - задает максимальное расстояние от прицела,<byte value="xd"/>
на котором будет действовать управление по координате Z.<byte value="xd"/>
Красная окружность на индикаторе показывает эту границу.</source>
        <translation>(0...141) - the farthest distance from the sight<byte value="xd"/>
at which Z control still works.<byte value="xd"/>
The red circle on the indicator shows this limit.</translation>
    </message>
    <message>
        <source>(0...100) - гистерезис по оси Z. Определяет сдвиги границ<byte value="xd"/>
ступеней в процентах от (Zmax-Zmin) при увеличении<byte value="xd"/>
и уменьшении координаты Z. Это дает возможность<byte value="xd"/>
устранить &quot;дрожание&quot; по оси Z на границах ступеней обзора.</source>
        <translation>(0...100) - Z hysteresis: how far the step bounds move,<byte value="xd"/>
in percent of (Zmax-Zmin), as Z rises<byte value="xd"/>
and as it falls. This keeps the view<byte value="xd"/>
from &quot;jittering&quot; at the step bounds.</translation>
    </message>
    <message>
        <source>(1 ... 64) Уровень сглаживания координат по оси Z.</source>
        <translation>(1 ... 64) How much the Z coordinate is smoothed.</translation>
    </message>
    <message>
        <source>(10...100) - временной интервал в миллисекундах,<byte value="xd"/>
через который посылаются, при необходимости,<byte value="xd"/>
виртуальные нажатия кнопок F11 и F12.</source>
        <translation>(10...100) - interval in milliseconds<byte value="xd"/>
between the virtual F11 and F12<byte value="xd"/>
key presses, when they are needed.</translation>
    </message>
    <message>
        <source>Найти Vistrel</source>
        <translation>Find Vistrel</translation>
    </message>
    <message>
        <source>Показывать OnScreen индикатор<byte value="xd"/>
включения управления по осиZ.</source>
        <translation>Show the on-screen sign<byte value="xd"/>
while Z control is on.</translation>
    </message>
    <message>
        <source>Режим управления по оси Z:<byte value="xd"/>
3 - трехступенчатый,<byte value="xd"/>
13 - тринадцатиступенчатый,<byte value="xd"/>
Off - управление по оси Z отключено.</source>
        <translation>Z control mode:<byte value="xd"/>
3 - three steps,<byte value="xd"/>
13 - thirteen steps,<byte value="xd"/>
Off - Z control is off.</translation>
    </message>
    <message>
        <source>Горячая кнопка ВКЛ/ВЫКЛ оси Z</source>
        <translation>Hotkey that turns Z control on/off</translation>
    </message>
    <message>
        <source>Назначьте Вашу Горячую кнопку</source>
        <translation>Set your hotkey</translation>
    </message>
    <message>
        <source>Принять изменения</source>
        <translation>Apply the change</translation>
    </message>
</context>
</TS>
