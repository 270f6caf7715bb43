<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
        <translation>Использование: vistrel [--help | --version | --toggle | --on | --off | --status]

Программа в области уведомлений для устройства управления обзором Vistrel, надеваемого
на голову: она проверяет устройство и превращает наклон головы к экрану в нажатия F11
и F12 в окне, имеющем фокус; включается и выключается горячей кнопкой (F7). Запущенная
без параметров, она живет в области уведомлений; завершает ее только пункт Exit меню
значка.

  --help     показать этот текст и выйти
  --version  показать версию и выйти
  --toggle   включить или выключить управление по оси Z в запущенной Vistrel, как это
             делает горячая кнопка
  --on       включить управление по оси Z (если оно уже включено, ничего не меняется)
  --off      выключить управление по оси Z (если оно уже выключено, ничего не меняется)
  --status   показать, включено ли управление по оси Z, и устройство
Последние четыре печатают состояние (&quot;Z control on&quot; или &quot;Z control off&quot;) и
завершаются с кодом 0, или с кодом 1, если Vistrel этого пользователя не запущена.
Назначьте &quot;vistrel --toggle&quot; сочетанию клавиш рабочего стола там, где горячая
кнопка не доходит до программы.

Настройки: Vistrel.ini рядом с исполняемым файлом; установленная копия хранит их в
$XDG_CONFIG_HOME/Vistrel/Vistrel.ini (по умолчанию ~/.config/Vistrel/Vistrel.ini).
</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>ОК</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmAbout</name>
    <message>
        <source>Программа предназначена для проверки Vistrel - устройства управления обзором
в авиасимуляторах. Программа также позволяет осуществить ступенчатое управление по оси Z в игре &quot;ИЛ2 - штурмовик&quot;.</source>
        <translation>Программа предназначена для проверки Vistrel - устройства управления обзором
в авиасимуляторах. Программа также позволяет осуществить ступенчатое управление по оси Z в игре &quot;ИЛ2 - штурмовик&quot;.</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmMain</name>
    <message>
        <source>Индикатор границ для выходного значения по оси Z.</source>
        <translation>Индикатор границ для выходного значения по оси Z.</translation>
    </message>
    <message>
        <source>Индикатор входного значения по оси Z.</source>
        <translation>Индикатор входного значения по оси Z.</translation>
    </message>
    <message>
        <source>Индикатор X и Y:<byte value="xd"/>
Кликните, чтобы стереть трек.</source>
        <translation>Индикатор X и Y:<byte value="xd"/>
Кликните, чтобы стереть трек.</translation>
    </message>
    <message>
        <source>Индикатор выходного значения по оси Z.</source>
        <translation>Индикатор выходного значения по оси Z.</translation>
    </message>
    <message>
        <source>Индикатор границ ступеней управления по оси Z.</source>
        <translation>Индикатор границ ступеней управления по оси Z.</translation>
    </message>
    <message>
        <source>Текущие координаты X, Y, и Z.</source>
        <translation>Текущие координаты X, Y, и Z.</translation>
    </message>
    <message>
        <source>Инвертировать ось X<byte value="xd"/>
(Действует только на индикатор)</source>
        <translation>Инвертировать ось X<byte value="xd"/>
(Действует только на индикатор)</translation>
    </message>
    <message>
        <source>Инвертировать ось Y<byte value="xd"/>
(Действует только на индикатор)</source>
        <translation>Инвертировать ось Y<byte value="xd"/>
(Действует только на индикатор)</translation>
    </message>
    <message>
        <source>Поменять оси X и Y.<byte value="xd"/>
(Действует на индикатор и ось Z)</source>
        <translation>Поменять оси X и Y.<byte value="xd"/>
(Действует на индикатор и ось Z)</translation>
    </message>
    <message>
        <source>Вкл/Выкл управления по оси Z.</source>
        <translation>Вкл/Выкл управления по оси Z.</translation>
    </message>
    <message>
        <source>Показывать трек на индикаторе.</source>
        <translation>Показывать трек на индикаторе.</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmRX_F11F12</name>
    <message>
        <source>Индикатор нажатий кнопок F11 и F12.</source>
        <translation>Индикатор нажатий кнопок F11 и F12.</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmSignZ</name>
    <message>
        <source>Управление по оси Z включено</source>
        <translation>Управление по оси Z включено</translation>
    </message>
</context>
<context>
    <name>vistrel::ui::TfmTurning</name>
    <message>
        <source>Информация о джойстике с выбранным ID.</source>
        <translation>Информация о джойстике с выбранным ID.</translation>
    </message>
    <message>
        <source>ID - номер выбранного джойстика.</source>
        <translation>ID - номер выбранного джойстика.</translation>
    </message>
    <message>
        <source>Zmax (Zmin...65535) - задает максимальную координату<byte value="xd"/>
по оси Z. Координаты, равные и большие Zmax, будут<byte value="xd"/>
соответствовать углу обзора 30 градусов<byte value="xd"/>
- &quot;Прильнуть к прицелу&quot;.</source>
        <translation>Zmax (Zmin...65535) - задает максимальную координату<byte value="xd"/>
по оси Z. Координаты, равные и большие Zmax, будут<byte value="xd"/>
соответствовать углу обзора 30 градусов<byte value="xd"/>
- &quot;Прильнуть к прицелу&quot;.</translation>
    </message>
    <message>
        <source>Zmin (0...Zmax) - задает минимальную координату по оси Z.<byte value="xd"/>
Координаты, равные и меньшие Zmin, будут соответствовать<byte value="xd"/>
углу обзора 90 градусов - &quot;Широкоугольный обзор&quot;.</source>
        <translation>Zmin (0...Zmax) - задает минимальную координату по оси Z.<byte value="xd"/>
Координаты, равные и меньшие Zmin, будут соответствовать<byte value="xd"/>
углу обзора 90 градусов - &quot;Широкоугольный обзор&quot;.</translation>
    </message>
    <message>
        <source>(0 ... 500) - компенсация спада координаты Z<byte value="xd"/>
при отклонении обзора от центра по оси X.</source>
        <translation>(0 ... 500) - компенсация спада координаты Z<byte value="xd"/>
при отклонении обзора от центра по оси X.</translation>
    </message>
    <message>
        <source>(0 ... 500) - компенсация спада координаты Z<byte value="xd"/>
при отклонении обзора от центра по оси Y.</source>
        <translation>(0 ... 500) - компенсация спада координаты Z<byte value="xd"/>
при отклонении обзора от центра по оси Y.</translation>
    </message>
    <message>
        <source>(-100...100) - смещение, необходимое для компенсации<byte value="xd"/>
несимметричного влияния на Z координаты Y.<byte value="xd"/>
(если излучатель закреплен на лбу, приблизительно равно -25)</source>
        <translation>(-100...100) - смещение, необходимое для компенсации<byte value="xd"/>
несимметричного влияния на Z координаты Y.<byte value="xd"/>
(если излучатель закреплен на лбу, приблизительно равно -25)</translation>
    </message>
    <message>
        <source>(0...141) - задает максимальное расстояние от прицела,<byte value="xd"/>
на котором будет действовать управление по координате Z.<byte value="xd"/>
Красная окружность на индикаторе показывает эту границу.</source>
        <translation>(0...141) - задает максимальное расстояние от прицела,<byte value="xd"/>
на котором будет действовать управление по координате Z.<byte value="xd"/>
Красная окружность на индикаторе показывает эту границу.</translation>
    </message>
    <message>
        <source>(0...100) - гистерезис по оси Z. Определяет сдвиги границ<byte value="xd"/>
ступеней в процентах от (Zmax-Zmin) при увеличении<byte value="xd"/>
и уменьшении координаты Z. Это дает возможность<byte value="xd"/>
устранить &quot;дрожание&quot; по оси Z на границах ступеней обзора.</source>
        <translation>(0...100) - гистерезис по оси Z. Определяет сдвиги границ<byte value="xd"/>
ступеней в процентах от (Zmax-Zmin) при увеличении<byte value="xd"/>
и уменьшении координаты Z. Это дает возможность<byte value="xd"/>
устранить &quot;дрожание&quot; по оси Z на границах ступеней обзора.</translation>
    </message>
    <message>
        <source>(1 ... 64) Уровень сглаживания координат по оси Z.</source>
        <translation>(1 ... 64) Уровень сглаживания координат по оси Z.</translation>
    </message>
    <message>
        <source>(10...100) - временной интервал в миллисекундах,<byte value="xd"/>
через который посылаются, при необходимости,<byte value="xd"/>
виртуальные нажатия кнопок F11 и F12.</source>
        <translation>(10...100) - временной интервал в миллисекундах,<byte value="xd"/>
через который посылаются, при необходимости,<byte value="xd"/>
виртуальные нажатия кнопок F11 и F12.</translation>
    </message>
    <message>
        <source>Найти Vistrel</source>
        <translation>Найти Vistrel</translation>
    </message>
    <message>
        <source>Показывать OnScreen индикатор<byte value="xd"/>
включения управления по осиZ.</source>
        <translation>Показывать OnScreen индикатор<byte value="xd"/>
включения управления по осиZ.</translation>
    </message>
    <message>
        <source>Режим управления по оси Z:<byte value="xd"/>
3 - трехступенчатый,<byte value="xd"/>
13 - тринадцатиступенчатый,<byte value="xd"/>
Off - управление по оси Z отключено.</source>
        <translation>Режим управления по оси Z:<byte value="xd"/>
3 - трехступенчатый,<byte value="xd"/>
13 - тринадцатиступенчатый,<byte value="xd"/>
Off - управление по оси Z отключено.</translation>
    </message>
    <message>
        <source>Горячая кнопка ВКЛ/ВЫКЛ оси Z</source>
        <translation>Горячая кнопка ВКЛ/ВЫКЛ оси Z</translation>
    </message>
    <message>
        <source>Назначьте Вашу Горячую кнопку</source>
        <translation>Назначьте Вашу Горячую кнопку</translation>
    </message>
    <message>
        <source>Принять изменения</source>
        <translation>Принять изменения</translation>
    </message>
</context>
</TS>
