<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Bars</name>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>墨量统计</source>
        <translation>Ink Statistics</translation>
    </message>
    <message>
        <source>点信息</source>
        <translation>Point Info</translation>
    </message>
    <message>
        <source>概览</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>差异</source>
        <translation>Differences</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关于 VELMORA</source>
        <translation>About VELMORA</translation>
    </message>
    <message>
        <source>以毫米为单位</source>
        <translation>In millimetres</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>转到</source>
        <translation>Go To</translation>
    </message>
</context>
<context>
    <name>InkStats</name>
    <message>
        <source>未打开文件</source>
        <translation>No file open</translation>
    </message>
    <message>
        <source>正在统计…</source>
        <translation>Counting…</translation>
    </message>
    <message>
        <source>统计已取消</source>
        <translation>Count cancelled</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>重新统计</source>
        <translation>Recount</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>导出报告…</source>
        <translation>Export Report…</translation>
    </message>
    <message>
        <source>导出墨量报告</source>
        <translation>Export Ink Report</translation>
    </message>
    <message>
        <source>JSON 文件 (*.json)</source>
        <translation>JSON files (*.json)</translation>
    </message>
    <message>
        <source>无法写入文件 %1。</source>
        <translation>Cannot write the file %1.</translation>
    </message>
    <message>
        <source>整个文件</source>
        <translation>Whole file</translation>
    </message>
    <message>
        <source>选区 %1,%2  %3 × %4 点</source>
        <translation>Region %1,%2  %3 × %4 dots</translation>
    </message>
    <message>
        <source>（%1 × %2 毫米）</source>
        <translation> (%1 × %2 mm)</translation>
    </message>
    <message>
        <source>%1 × %2 点，每像素 %3 位，%4 × %5 dpi</source>
        <translation>%1 × %2 dots, BitsPerPixel %3, %4 × %5 dpi</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>点数</source>
        <translation>Dots</translation>
    </message>
    <message>
        <source>覆盖率</source>
        <translation>Coverage</translation>
    </message>
    <message>
        <source>各级像素</source>
        <translation>Pixels per level</translation>
    </message>
    <message>
        <source>总墨量：未设墨滴体积</source>
        <translation>Total ink: no drop volumes set</translation>
    </message>
    <message>
        <source>最大墨量负载：%1 %（窗口 %2 × %3 点，上限 %4 %）</source>
        <translation>Highest ink load: %1 % (window %2 × %3 dots, limit %4 %)</translation>
    </message>
    <message>
        <source>超限区域</source>
        <translation>Areas over the limit</translation>
    </message>
    <message>
        <source>%1. %2,%3  %4 × %5 点，峰值 %6 %</source>
        <translation>%1. %2,%3  %4 × %5 dots, peak %6 %</translation>
    </message>
    <message>
        <source>文件检查</source>
        <translation>File checks</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>墨滴体积 (pl)</source>
        <translation>Drop volumes (pl)</translation>
    </message>
    <message>
        <source>例如 K=3,6,9 C=4.5</source>
        <translation>e.g. K=3,6,9 C=4.5</translation>
    </message>
    <message>
        <source>校准系数</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>1 毫米</source>
        <translation>1 mm</translation>
    </message>
    <message>
        <source>负载上限 (%)</source>
        <translation>Load limit (%)</translation>
    </message>
    <message>
        <source>墨滴体积格式有误</source>
        <translation>Malformed drop volumes</translation>
    </message>
    <message>
        <source>墨量</source>
        <translation>Ink</translation>
    </message>
    <message>
        <source>总墨量：%1</source>
        <translation>Total ink: %1</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>负载窗口</source>
        <translation>Load window</translation>
    </message>
    <message>
        <source> 点</source>
        <translation> dots</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>新建(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>打印(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印预览(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>打印设置(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>最近文件</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>撤消(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>剪切(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>滚动条(&amp;B)</source>
        <translation>Scroll &amp;Bars</translation>
    </message>
    <message>
        <source>标尺(&amp;R)</source>
        <translation>&amp;Rulers</translation>
    </message>
    <message>
        <source>转到(&amp;G)...	Ctrl+G</source>
        <translation>&amp;Go To...	Ctrl+G</translation>
    </message>
    <message>
        <source>复制点信息(&amp;C)	Ctrl+Shift+C</source>
        <translation>&amp;Copy Point Info	Ctrl+Shift+C</translation>
    </message>
    <message>
        <source>位列查看器(&amp;F)...</source>
        <translation>Bit Column &amp;Viewer...</translation>
    </message>
    <message>
        <source>点阵视图(&amp;D)</source>
        <translation>&amp;Dot View</translation>
    </message>
    <message>
        <source>色调预览(&amp;N)</source>
        <translation>To&amp;ne Preview</translation>
    </message>
    <message>
        <source>适合页面(&amp;P)	Ctrl+Shift+P</source>
        <translation>Fit &amp;Page	Ctrl+Shift+P</translation>
    </message>
    <message>
        <source>适合宽度(&amp;W)	Ctrl+Shift+W</source>
        <translation>Fit &amp;Width	Ctrl+Shift+W</translation>
    </message>
    <message>
        <source>墨量负载叠加(&amp;L)</source>
        <translation>Ink &amp;Load Overlay</translation>
    </message>
    <message>
        <source>关于 VELMORA(&amp;A)...</source>
        <translation>&amp;About VELMORA...</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>墨量统计(&amp;K)</source>
        <translation>In&amp;k Statistics</translation>
    </message>
    <message>
        <source>点信息(&amp;I)</source>
        <translation>Point &amp;Info</translation>
    </message>
    <message>
        <source>概览(&amp;O)</source>
        <translation>&amp;Overview</translation>
    </message>
    <message>
        <source>差异(&amp;E)</source>
        <translation>Diff&amp;erences</translation>
    </message>
    <message>
        <source>比较(&amp;C)…</source>
        <translation>&amp;Compare…</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>打开RIP文件失败</source>
        <translation>Failed to open the RIP file</translation>
    </message>
    <message>
        <source>可见</source>
        <translation>visible</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>hidden</translation>
    </message>
    <message>
        <source>位</source>
        <translation>bit</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>offset</translation>
    </message>
    <message>
        <source>掩码</source>
        <translation>mask</translation>
    </message>
    <message>
        <source>值</source>
        <translation>value</translation>
    </message>
</context>
<context>
    <name>Strings</name>
    <message>
        <source>正在生成概览… %1%</source>
        <translation>Making the overview… %1%</translation>
    </message>
    <message>
        <source>无法保存文件 %1：它是正在查看的 RIP 文件，保存会清空它。</source>
        <translation>Cannot save %1: it is the RIP file being viewed, and saving would empty it.</translation>
    </message>
    <message>
        <source>在位列查看器中打开此行</source>
        <translation>Open This Line in the Bit Column Viewer</translation>
    </message>
    <message>
        <source>复制为 JSON</source>
        <translation>Copy as JSON</translation>
    </message>
    <message>
        <source>设置通道的显示、区域、屏幕偏移和滚动步长
通道布局</source>
        <translation>Set the channels&apos; visibility, region, screen offsets and scroll steps
Channel Layout</translation>
    </message>
    <message>
        <source>视图向左移动一步
左移</source>
        <translation>Move the view one step left
Left</translation>
    </message>
    <message>
        <source>视图向右移动一步
右移</source>
        <translation>Move the view one step right
Right</translation>
    </message>
    <message>
        <source>视图向上移动一步
上移</source>
        <translation>Move the view one step up
Up</translation>
    </message>
    <message>
        <source>视图向下移动一步
下移</source>
        <translation>Move the view one step down
Down</translation>
    </message>
    <message>
        <source>放大一倍
放大</source>
        <translation>Double the zoom
Zoom In</translation>
    </message>
    <message>
        <source>恢复原始大小
原始大小</source>
        <translation>Return to the original size
Original Size</translation>
    </message>
    <message>
        <source>缩小一半
缩小</source>
        <translation>Halve the zoom
Zoom Out</translation>
    </message>
    <message>
        <source>以位列方式查看任意文件
位列查看器</source>
        <translation>View any file as columns of bits
Bit Column Viewer</translation>
    </message>
    <message>
        <source>查看并修改 RIP 文件头
RIP 文件头</source>
        <translation>View and change the RIP file header
RIP Header</translation>
    </message>
    <message>
        <source>显示或隐藏点信息窗口
点信息</source>
        <translation>Show or hide the point info window
Point Info</translation>
    </message>
    <message>
        <source>将光标处的点信息复制到剪贴板
复制点信息</source>
        <translation>Copy the point info under the pointer to the clipboard
Copy Point Info</translation>
    </message>
    <message>
        <source>将指定的点移到窗口中央
转到</source>
        <translation>Bring a given point to the window&apos;s centre
Go To</translation>
    </message>
    <message>
        <source>显示或隐藏视图的滚动条
滚动条</source>
        <translation>Show or hide the view&apos;s scroll bars
Scroll Bars</translation>
    </message>
    <message>
        <source>显示或隐藏视图的标尺
标尺</source>
        <translation>Show or hide the view&apos;s rulers
Rulers</translation>
    </message>
    <message>
        <source>逐点显示各通道的点阵
点阵视图</source>
        <translation>Show every channel&apos;s dots, dot for dot
Dot View</translation>
    </message>
    <message>
        <source>按墨点覆盖率显示印刷的色调，墨色相乘如在纸上
色调预览</source>
        <translation>Show the print&apos;s tone by dot coverage, inks multiplying as on paper
Tone Preview</translation>
    </message>
    <message>
        <source>缩放到整幅图像适合窗口
适合页面</source>
        <translation>Zoom so that the whole image fits the window
Fit Page</translation>
    </message>
    <message>
        <source>缩放到图像的宽度适合窗口
适合宽度</source>
        <translation>Zoom so that the image&apos;s width fits the window
Fit Width</translation>
    </message>
    <message>
        <source>显示或隐藏整页概览
显隐概览</source>
        <translation>Show or hide the whole-page overview
Toggle Overview</translation>
    </message>
    <message>
        <source>界面使用中文</source>
        <translation>Show the window in Chinese</translation>
    </message>
    <message>
        <source>界面使用英文</source>
        <translation>Show the window in English</translation>
    </message>
    <message>
        <source>比较  A：%1  B：%2  显示：%3</source>
        <translation>Compare  A: %1  B: %2  Showing: %3</translation>
    </message>
    <message>
        <source>闪烁</source>
        <translation>Blink</translation>
    </message>
    <message>
        <source>差异</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>通道|不同|仅 A|仅 B|范围</source>
        <translation>Channel|Differ|Only A|Only B|Extent</translation>
    </message>
    <message>
        <source>正在比较…</source>
        <translation>Comparing…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>比较已取消</source>
        <translation>Comparison cancelled</translation>
    </message>
    <message>
        <source>无法读取要比较的文件</source>
        <translation>Cannot read the files to compare</translation>
    </message>
    <message>
        <source>两个文件相同</source>
        <translation>The two files are identical</translation>
    </message>
    <message>
        <source>文件头 %1：A 为 %2，B 为 %3</source>
        <translation>Header %1: %2 in A, %3 in B</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>请先打开一个 RIP 文件，再与另一个比较。</source>
        <translation>Open a RIP file first, then compare another with it.</translation>
    </message>
    <message>
        <source>其后没有不同之处</source>
        <translation>No difference further on</translation>
    </message>
    <message>
        <source>正在查找下一处差异…</source>
        <translation>Finding the next difference…</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>建立新文档
新建</source>
        <translation>Create a new document
New</translation>
    </message>
    <message>
        <source>打开一个现有文档
打开</source>
        <translation>Open an existing document
Open</translation>
    </message>
    <message>
        <source>关闭活动文档
关闭</source>
        <translation>Close the active document
Close</translation>
    </message>
    <message>
        <source>保存活动文档
保存</source>
        <translation>Save the active document
Save</translation>
    </message>
    <message>
        <source>将活动文档以一个新文件名保存
另存为</source>
        <translation>Save the active document under a new name
Save As</translation>
    </message>
    <message>
        <source>改变打印选项
页面设置</source>
        <translation>Change the printing options
Page Setup</translation>
    </message>
    <message>
        <source>改变打印机及打印选项
打印设置</source>
        <translation>Change the printer and printing options
Print Setup</translation>
    </message>
    <message>
        <source>打印活动文档
打印</source>
        <translation>Print the active document
Print</translation>
    </message>
    <message>
        <source>显示整页
打印预览</source>
        <translation>Show full pages
Print Preview</translation>
    </message>
    <message>
        <source>打开该文档</source>
        <translation>Open this document</translation>
    </message>
    <message>
        <source>删除被选对象
删除</source>
        <translation>Erase the selection
Erase</translation>
    </message>
    <message>
        <source>全部删除
全部删除</source>
        <translation>Erase everything
Erase All</translation>
    </message>
    <message>
        <source>复制被选对象并将其置于剪贴板上
复制</source>
        <translation>Copy the selection to the clipboard
Copy</translation>
    </message>
    <message>
        <source>剪切被选对象并将其置于剪贴板上
剪切</source>
        <translation>Cut the selection to the clipboard
Cut</translation>
    </message>
    <message>
        <source>查找指定的正文
查找</source>
        <translation>Find the given text
Find</translation>
    </message>
    <message>
        <source>插入剪贴板内容
粘贴</source>
        <translation>Insert the clipboard&apos;s contents
Paste</translation>
    </message>
    <message>
        <source>重复上一步操作
重复</source>
        <translation>Repeat the last action
Repeat</translation>
    </message>
    <message>
        <source>用不同的正文替换指定的正文
替换</source>
        <translation>Replace the given text with other text
Replace</translation>
    </message>
    <message>
        <source>选择整个文档
选择全部</source>
        <translation>Select the whole document
Select All</translation>
    </message>
    <message>
        <source>撤消最后一步操作
撤消</source>
        <translation>Undo the last action
Undo</translation>
    </message>
    <message>
        <source>重新执行先前已撤消的操作
重新执行</source>
        <translation>Redo the action last undone
Redo</translation>
    </message>
    <message>
        <source>将活动的窗口分隔成窗格
分隔</source>
        <translation>Split the active window into panes
Split</translation>
    </message>
    <message>
        <source>显示程序信息，版本号和版权
关于</source>
        <translation>Show the program&apos;s information, version and copyright
About</translation>
    </message>
    <message>
        <source>退出应用程序；提示保存文档
退出</source>
        <translation>Quit the application, asking to save the documents
Exit</translation>
    </message>
    <message>
        <source>切换到下一个窗格
下一窗格</source>
        <translation>Switch to the next pane
Next Pane</translation>
    </message>
    <message>
        <source>切换回前一个窗格
前一窗格</source>
        <translation>Switch back to the previous pane
Previous Pane</translation>
    </message>
    <message>
        <source>扩展名</source>
        <translation>EXT</translation>
    </message>
    <message>
        <source>大写</source>
        <translation>CAP</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>滚动</source>
        <translation>SCRL</translation>
    </message>
    <message>
        <source>改写</source>
        <translation>OVR</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>将另一个 RIP 文件与当前文件逐点比较
比较</source>
        <translation>Compare another RIP file with this one, dot by dot
Compare</translation>
    </message>
    <message>
        <source>显示文件 A
A</source>
        <translation>Show file A
A</translation>
    </message>
    <message>
        <source>显示文件 B
B</source>
        <translation>Show file B
B</translation>
    </message>
    <message>
        <source>每 0.5 秒交替显示 A 和 B（空格键切换）
闪烁</source>
        <translation>Alternate A and B every 0.5 s (the space bar flips them)
Blink</translation>
    </message>
    <message>
        <source>显示两个文件的差异
差异</source>
        <translation>Show the differences of the two files
Difference</translation>
    </message>
    <message>
        <source>跳到当前位置之后的下一处差异
下一处差异</source>
        <translation>Go to the next difference after the current place
Next Difference</translation>
    </message>
    <message>
        <source>结束比较，回到文件 A 的普通视图
结束比较</source>
        <translation>End the comparison, back to file A&apos;s normal view
End Compare</translation>
    </message>
    <message>
        <source>显示或隐藏差异窗口
显隐差异</source>
        <translation>Show or hide the differences window
Toggle Differences</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏
显隐工具栏</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏
显隐状态栏</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>改变窗口大小</source>
        <translation>Change the window&apos;s size</translation>
    </message>
    <message>
        <source>改变窗口位置</source>
        <translation>Change the window&apos;s position</translation>
    </message>
    <message>
        <source>将窗口缩小成图标</source>
        <translation>Reduce the window to an icon</translation>
    </message>
    <message>
        <source>把窗口放大到最大尺寸</source>
        <translation>Enlarge the window to its full size</translation>
    </message>
    <message>
        <source>切换到下一个文档窗口</source>
        <translation>Switch to the next document window</translation>
    </message>
    <message>
        <source>切换到先前的文档窗口</source>
        <translation>Switch to the previous document window</translation>
    </message>
    <message>
        <source>关闭活动的窗口并提示保存所有文档</source>
        <translation>Close the active window and ask to save the documents</translation>
    </message>
    <message>
        <source>把窗口恢复到正常大小</source>
        <translation>Restore the window to its normal size</translation>
    </message>
    <message>
        <source>激活任务表</source>
        <translation>Activate the task list</translation>
    </message>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>关闭打印预览模式
取消预阅</source>
        <translation>Close print preview
Close Preview</translation>
    </message>
    <message>
        <source>无法保存文件 %1。</source>
        <translation>Cannot save the file %1.</translation>
    </message>
    <message>
        <source>无法启动打印作业。</source>
        <translation>Cannot start the print job.</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Enter an integer.</translation>
    </message>
    <message>
        <source>请输入一个介于 %1 和 %2 之间的整数。</source>
        <translation>Enter an integer from %1 to %2.</translation>
    </message>
    <message>
        <source>请输入一个无符号整数。</source>
        <translation>Enter an unsigned integer.</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>窗口画面（每个像素一个打印点）</source>
        <translation>Window picture (one printer dot per pixel)</translation>
    </message>
    <message>
        <source>适合纸张</source>
        <translation>Fit to paper</translation>
    </message>
    <message>
        <source>实际尺寸</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>%1    第 %2 行 / 第 %3 列（共 %4 行 × %5 列）    比例 1:1（%6 × %7 dpi）</source>
        <translation>%1    row %2 / column %3 (of %4 rows × %5 columns)    scale 1:1 (%6 × %7 dpi)</translation>
    </message>
    <message>
        <source>实际尺寸需要 %1 张纸，超过 %2 张的上限；请改用“适合纸张”。</source>
        <translation>Actual size needs %1 sheets, over the limit of %2; choose “Fit to paper” instead.</translation>
    </message>
    <message>
        <source>概览缓存文件夹 %1 不安全（是链接、属于其他用户或他人可写），不予使用：直接从文件绘制。</source>
        <translation>The overview cache folder %1 is not safe (a link, another user’s, or writable by others) and is not used: drawing from the file.</translation>
    </message>
    <message>
        <source>无法写入概览缓存文件夹 %1：概览不会保留。</source>
        <translation>Cannot write to the overview cache folder %1: the overview is not kept.</translation>
    </message>
    <message>
        <source>显示或隐藏墨量统计窗口
显隐墨量统计</source>
        <translation>Show or hide the ink statistics window
Toggle Ink Statistics</translation>
    </message>
    <message>
        <source>在视图上以红色标出墨量负载超过上限的窗口，超出越多颜色越深
墨量负载叠加</source>
        <translation>Mark in red on the view the windows whose ink load is over the limit, darker the further over
Ink Load Overlay</translation>
    </message>
    <message>
        <source>文件不完整：数据在字节 %1 处结束</source>
        <translation>File incomplete: the data ends at byte %1</translation>
    </message>
    <message>
        <source>文件末尾多出 %1 字节</source>
        <translation>%1 bytes follow the last line</translation>
    </message>
    <message>
        <source>行尾填充中有 %1 个点</source>
        <translation>%1 dots are set in the line padding</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>从头开始查找吗？</source>
        <translation>Search again from the top?</translation>
    </message>
</context>
</TS>
