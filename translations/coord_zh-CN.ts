<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CMainDlgManager</name>
    <message>
        <source>The meeting link cannot be used (%1).</source>
        <translation>会议链接无法使用(%1)。</translation>
    </message>
    <message>
        <source>Unknown error(%1).</source>
        <translation>未知错误(%1)。</translation>
    </message>
    <message>
        <source>Sdk is not initialized(%1).</source>
        <translation>SDK 未初始化(%1)。</translation>
    </message>
    <message>
        <source>Bad format for sdk(%1).</source>
        <translation>SDK 格式错误(%1)。</translation>
    </message>
    <message>
        <source>The operation is only supported in a conference(%1).</source>
        <translation>该操作仅在会议中支持(%1)。</translation>
    </message>
    <message>
        <source>Bad parameter for sdk(%1).</source>
        <translation>SDK 参数错误(%1)。</translation>
    </message>
    <message>
        <source>Failed to register(%1).</source>
        <translation>注册失败(%1)。</translation>
    </message>
    <message>
        <source>Internal error in sdk(%1).</source>
        <translation>SDK 内部错误(%1)。</translation>
    </message>
    <message>
        <source>Server unreachable, please try again later(%1).</source>
        <translation>服务器无法连接，请稍后重试(%1)。</translation>
    </message>
    <message>
        <source>Invalid server(%1).</source>
        <translation>无效的服务器(%1)。</translation>
    </message>
    <message>
        <source>The other party has hung up(%1).</source>
        <translation>对方已挂断(%1)。</translation>
    </message>
    <message>
        <source>The other party is busy(%1).</source>
        <translation>对方忙(%1)。</translation>
    </message>
    <message>
        <source>Call IO error(%1).</source>
        <translation>呼叫 IO 错误(%1)。</translation>
    </message>
    <message>
        <source>Not login(%1).</source>
        <translation>未登录(%1)。</translation>
    </message>
    <message>
        <source>Call timeout, terminate the call(%1).</source>
        <translation>呼叫超时，已结束呼叫(%1)。</translation>
    </message>
    <message>
        <source>Server unreachable.</source>
        <translation>服务器无法连接。</translation>
    </message>
    <message>
        <source>The action is not supported by server.</source>
        <translation>服务器不支持该操作。</translation>
    </message>
    <message>
        <source>Invalid login, please login again(%1).</source>
        <translation>登录已失效，请重新登录(%1)。</translation>
    </message>
    <message>
        <source>Please send authentication code(%1).</source>
        <translation>请发送验证码(%1)。</translation>
    </message>
    <message>
        <source>Login failed. Please try again later(%1).</source>
        <translation>登录失败，请稍后重试(%1)。</translation>
    </message>
    <message>
        <source>Invalid user name or password(%1).</source>
        <translation>用户名或密码无效(%1)。</translation>
    </message>
    <message>
        <source>Invalid meeting ID(%1).</source>
        <translation>无效的会议号(%1)。</translation>
    </message>
    <message>
        <source>Invalid meeting ID or meeting has not started yet, please double check(%1).</source>
        <translation>会议号无效或会议尚未开始，请核对(%1)。</translation>
    </message>
    <message>
        <source>Network unavailable. Please check and try again(%1).</source>
        <translation>网络不可用，请检查后重试(%1)。</translation>
    </message>
    <message>
        <source>Meeting ended or terminated by meeting host(%1).</source>
        <translation>会议已结束或被主持人终止(%1)。</translation>
    </message>
    <message>
        <source>Join failed due to the meeting enables specific encryption(%1).</source>
        <translation>会议启用了特定加密，加入失败(%1)。</translation>
    </message>
    <message>
        <source>Invalid username(%1).</source>
        <translation>无效的用户名(%1)。</translation>
    </message>
    <message>
        <source>Invalid user ID(%1).</source>
        <translation>无效的用户 ID(%1)。</translation>
    </message>
    <message>
        <source>Invalid device ID(%1).</source>
        <translation>无效的设备 ID(%1)。</translation>
    </message>
    <message>
        <source>Invalid endpoint(%1).</source>
        <translation>无效的终端(%1)。</translation>
    </message>
    <message>
        <source>The called cloud platform is not activated(%1).</source>
        <translation>被叫云平台未激活(%1)。</translation>
    </message>
    <message>
        <source>No meeting port resources available(%1).</source>
        <translation>没有可用的会议端口资源(%1)。</translation>
    </message>
    <message>
        <source>Call timeout, please retry(%1).</source>
        <translation>呼叫超时，请重试(%1)。</translation>
    </message>
    <message>
        <source>There is no meeting room bound to the called group(%1).</source>
        <translation>被叫群组未绑定会议室(%1)。</translation>
    </message>
    <message>
        <source>Meeting room expired(%1).</source>
        <translation>会议室已过期(%1)。</translation>
    </message>
    <message>
        <source>Meeting room is full(%1).</source>
        <translation>会议室已满(%1)。</translation>
    </message>
    <message>
        <source>Unable to activate the room due to has an upcoming meeting(%1).</source>
        <translation>会议室即将有会议，无法激活(%1)。</translation>
    </message>
    <message>
        <source>There is no signaling IP in MRU(%1).</source>
        <translation>MRU 中没有信令 IP(%1)。</translation>
    </message>
    <message>
        <source>The media resource is not available(%1).</source>
        <translation>媒体资源不可用(%1)。</translation>
    </message>
    <message>
        <source>The number of participants has reached the limit(%1).</source>
        <translation>参会人数已达上限(%1)。</translation>
    </message>
    <message>
        <source>The number of participants has reached the organization limit(%1).</source>
        <translation>参会人数已达机构上限(%1)。</translation>
    </message>
    <message>
        <source>The number of participants has reached the platform limit(%1).</source>
        <translation>参会人数已达平台上限(%1)。</translation>
    </message>
    <message>
        <source>The audio number of gateway reaches the maxinum(%1).</source>
        <translation>网关音频路数已达上限(%1)。</translation>
    </message>
    <message>
        <source>The video number of gateway reaches the maxinum(%1).</source>
        <translation>网关视频路数已达上限(%1)。</translation>
    </message>
    <message>
        <source>Only the owner can activate the meeting room(%1).</source>
        <translation>只有所有者可以激活会议室(%1)。</translation>
    </message>
    <message>
        <source>This meeting room does not allow anonymous calls(%1).</source>
        <translation>该会议室不允许匿名呼叫(%1)。</translation>
    </message>
    <message>
        <source>Service exception(%1).</source>
        <translation>服务异常(%1)。</translation>
    </message>
    <message>
        <source>Call failed due to the party is in call(%1).</source>
        <translation>对方正在通话中，呼叫失败(%1)。</translation>
    </message>
    <message>
        <source>The other party is not online(%1).</source>
        <translation>对方不在线(%1)。</translation>
    </message>
    <message>
        <source>Join failed, conference is locked(%1).</source>
        <translation>会议已锁定，加入失败(%1)。</translation>
    </message>
    <message>
        <source>The calling frequency is too high, please wait a few seconds(%1).</source>
        <translation>呼叫过于频繁，请稍候几秒(%1)。</translation>
    </message>
    <message>
        <source>Only the company internal users are allowed to join(%1).</source>
        <translation>仅允许企业内部用户加入(%1)。</translation>
    </message>
    <message>
        <source>Only invitees are allowed to join(%1).</source>
        <translation>仅允许受邀者加入(%1)。</translation>
    </message>
    <message>
        <source>No time slice to activate the template(%1).</source>
        <translation>没有可用时间片激活模板(%1)。</translation>
    </message>
    <message>
        <source>The number of waiting customers served by this hotline has reached the limit, please try later(%1).</source>
        <translation>该热线排队客户数已达上限，请稍后再试(%1)。</translation>
    </message>
    <message>
        <source>The hotline has no agents yet(%1).</source>
        <translation>该热线尚无坐席(%1)。</translation>
    </message>
    <message>
        <source>Hotline has not been activated(%1).</source>
        <translation>热线尚未激活(%1)。</translation>
    </message>
    <message>
        <source>The hotline has no online agent yet(%1).</source>
        <translation>该热线暂无在线坐席(%1)。</translation>
    </message>
    <message>
        <source>Not allowed to join this meeting(%1).</source>
        <translation>不允许加入此会议(%1)。</translation>
    </message>
    <message>
        <source>The call has been answered by another agent(%1).</source>
        <translation>呼叫已由其他坐席接听(%1)。</translation>
    </message>
    <message>
        <source>Not allowed to P2P call(%1).</source>
        <translation>不允许点对点呼叫(%1)。</translation>
    </message>
    <message>
        <source>API version not supported(%1).</source>
        <translation>不支持的接口版本(%1)。</translation>
    </message>
    <message>
        <source>Invalid token(%1).</source>
        <translation>无效的令牌(%1)。</translation>
    </message>
    <message>
        <source>Invalid parameter(%1).</source>
        <translation>无效的参数(%1)。</translation>
    </message>
    <message>
        <source>Request method not supported(%1).</source>
        <translation>不支持的请求方法(%1)。</translation>
    </message>
    <message>
        <source>The request could not be read(%1).</source>
        <translation>无法读取请求(%1)。</translation>
    </message>
    <message>
        <source>A required parameter is missing(%1).</source>
        <translation>缺少必需的参数(%1)。</translation>
    </message>
    <message>
        <source>Access denied(%1).</source>
        <translation>拒绝访问(%1)。</translation>
    </message>
    <message>
        <source>Internal system error(%1).</source>
        <translation>系统内部错误(%1)。</translation>
    </message>
    <message>
        <source>Service unavailable, please try again later(%1).</source>
        <translation>服务不可用，请稍后重试(%1)。</translation>
    </message>
    <message>
        <source>Too many requests, please try again later(%1).</source>
        <translation>请求过多，请稍后重试(%1)。</translation>
    </message>
    <message>
        <source>The requested data does not exist(%1).</source>
        <translation>请求的数据不存在(%1)。</translation>
    </message>
    <message>
        <source>Redis lock is timeout, submit again(%1).</source>
        <translation>Redis 锁超时，请重新提交(%1)。</translation>
    </message>
    <message>
        <source>Incorrect account or password(%1).</source>
        <translation>账号或密码错误(%1)。</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 opportunities(%2).</source>
        <translation>登录失败 5 次账号将被锁定，您还有 %1 次机会(%2)。</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 opportunity(%2).</source>
        <translation>登录失败 5 次账号将被锁定，您还有 %1 次机会(%2)。</translation>
    </message>
    <message>
        <source>Your account has been temporarily locked, please try again later or contact the administrator(%1).</source>
        <translation>您的账号已被暂时锁定，请稍后重试或联系管理员(%1)。</translation>
    </message>
    <message>
        <source>The account does not exist(%1).</source>
        <translation>账号不存在(%1)。</translation>
    </message>
    <message>
        <source>Incorrect username or password(%1).</source>
        <translation>用户名或密码错误(%1)。</translation>
    </message>
    <message>
        <source>The account has been disabled(%1).</source>
        <translation>账号已被停用(%1)。</translation>
    </message>
    <message>
        <source>The account has expired(%1).</source>
        <translation>账号已过期(%1)。</translation>
    </message>
    <message>
        <source>Invalid verification code(%1).</source>
        <translation>无效的验证码(%1)。</translation>
    </message>
    <message>
        <source>Verification code request too frequently, please try again later(%1).</source>
        <translation>验证码请求过于频繁，请稍后重试(%1)。</translation>
    </message>
    <message>
        <source>Wrong authorization code(%1).</source>
        <translation>授权码错误(%1)。</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 more opportunities. Please confirm company domain name(%2).</source>
        <translation>登录失败 5 次账号将被锁定，您还有 %1 次机会。请确认企业域名(%2)。</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 more opportunity. Please confirm company domain name(%2).</source>
        <translation>登录失败 5 次账号将被锁定，您还有 %1 次机会。请确认企业域名(%2)。</translation>
    </message>
    <message>
        <source>Login failed. User information is not complete(%1).</source>
        <translation>登录失败，用户信息不完整(%1)。</translation>
    </message>
    <message>
        <source>File upload failed(%1).</source>
        <translation>文件上传失败(%1)。</translation>
    </message>
    <message>
        <source>File import failed(%1).</source>
        <translation>文件导入失败(%1)。</translation>
    </message>
    <message>
        <source>Invalid system setting(%1).</source>
        <translation>无效的系统设置(%1)。</translation>
    </message>
    <message>
        <source>The system setting does not exist(%1).</source>
        <translation>系统设置不存在(%1)。</translation>
    </message>
    <message>
        <source>Meeting is not existed(%1).</source>
        <translation>会议不存在(%1)。</translation>
    </message>
    <message>
        <source>The meeting has ended(%1).</source>
        <translation>会议已结束(%1)。</translation>
    </message>
    <message>
        <source>The meeting has not started yet(%1).</source>
        <translation>会议尚未开始(%1)。</translation>
    </message>
    <message>
        <source>The meeting time conflicts with another meeting(%1).</source>
        <translation>会议时间与其他会议冲突(%1)。</translation>
    </message>
    <message>
        <source>Invalid meeting time(%1).</source>
        <translation>无效的会议时间(%1)。</translation>
    </message>
    <message>
        <source>Meeting is been lauching(%1).</source>
        <translation>会议正在启动中(%1)。</translation>
    </message>
    <message>
        <source>Incorrect meeting password(%1).</source>
        <translation>会议密码错误(%1)。</translation>
    </message>
    <message>
        <source>No permission to manage this meeting(%1).</source>
        <translation>无权管理此会议(%1)。</translation>
    </message>
    <message>
        <source>The meeting is full(%1).</source>
        <translation>会议已满(%1)。</translation>
    </message>
    <message>
        <source>The meeting is locked(%1).</source>
        <translation>会议已锁定(%1)。</translation>
    </message>
    <message>
        <source>The participant is not in this meeting(%1).</source>
        <translation>该参会者不在此会议中(%1)。</translation>
    </message>
    <message>
        <source>The meeting template does not exist(%1).</source>
        <translation>会议模板不存在(%1)。</translation>
    </message>
    <message>
        <source>The meeting has already started(%1).</source>
        <translation>会议已经开始(%1)。</translation>
    </message>
    <message>
        <source>The meeting has been cancelled(%1).</source>
        <translation>会议已取消(%1)。</translation>
    </message>
    <message>
        <source>The meeting cannot be changed now(%1).</source>
        <translation>会议当前无法修改(%1)。</translation>
    </message>
    <message>
        <source>The meeting is not in progress(%1).</source>
        <translation>会议未在进行中(%1)。</translation>
    </message>
    <message>
        <source>Recording is not available for this meeting(%1).</source>
        <translation>此会议无法录制(%1)。</translation>
    </message>
    <message>
        <source>Live streaming is not available for this meeting(%1).</source>
        <translation>此会议无法直播(%1)。</translation>
    </message>
    <message>
        <source>Invalid participant(%1).</source>
        <translation>无效的参会者(%1)。</translation>
    </message>
    <message>
        <source>The meeting is longer than allowed(%1).</source>
        <translation>会议时长超出限制(%1)。</translation>
    </message>
    <message>
        <source>Invalid recurring meeting settings(%1).</source>
        <translation>无效的周期会议设置(%1)。</translation>
    </message>
    <message>
        <source>Invalid meeting password(%1).</source>
        <translation>无效的会议密码(%1)。</translation>
    </message>
    <message>
        <source>The meeting host does not exist(%1).</source>
        <translation>会议主持人不存在(%1)。</translation>
    </message>
    <message>
        <source>Only the host can do this(%1).</source>
        <translation>只有主持人可以执行此操作(%1)。</translation>
    </message>
    <message>
        <source>The meeting room is in use(%1).</source>
        <translation>会议室正在使用中(%1)。</translation>
    </message>
    <message>
        <source>Meeting control failed(%1).</source>
        <translation>会控操作失败(%1)。</translation>
    </message>
    <message>
        <source>The meeting ID is already in use(%1).</source>
        <translation>会议号已被使用(%1)。</translation>
    </message>
    <message>
        <source>The meeting cannot be joined now(%1).</source>
        <translation>当前无法加入会议(%1)。</translation>
    </message>
    <message>
        <source>Invalid meeting control request(%1).</source>
        <translation>无效的会控请求(%1)。</translation>
    </message>
    <message>
        <source>Name already in use(%1).</source>
        <translation>名称已被使用(%1)。</translation>
    </message>
    <message>
        <source>The endpoint does not exist(%1).</source>
        <translation>终端不存在(%1)。</translation>
    </message>
    <message>
        <source>The endpoint is offline(%1).</source>
        <translation>终端离线(%1)。</translation>
    </message>
    <message>
        <source>The endpoint is busy(%1).</source>
        <translation>终端忙(%1)。</translation>
    </message>
    <message>
        <source>Invalid endpoint type(%1).</source>
        <translation>无效的终端类型(%1)。</translation>
    </message>
    <message>
        <source>Invalid device serial number(%1).</source>
        <translation>无效的设备序列号(%1)。</translation>
    </message>
    <message>
        <source>The device serial number is already in use(%1).</source>
        <translation>设备序列号已被使用(%1)。</translation>
    </message>
    <message>
        <source>The endpoint is not activated(%1).</source>
        <translation>终端未激活(%1)。</translation>
    </message>
    <message>
        <source>The endpoint has been disabled(%1).</source>
        <translation>终端已被停用(%1)。</translation>
    </message>
    <message>
        <source>The endpoint license has expired(%1).</source>
        <translation>终端许可已过期(%1)。</translation>
    </message>
    <message>
        <source>The number of endpoints has reached the limit(%1).</source>
        <translation>终端数量已达上限(%1)。</translation>
    </message>
    <message>
        <source>The endpoint is not bound to a user(%1).</source>
        <translation>终端未绑定用户(%1)。</translation>
    </message>
    <message>
        <source>The endpoint is already bound(%1).</source>
        <translation>终端已被绑定(%1)。</translation>
    </message>
    <message>
        <source>Invalid endpoint address(%1).</source>
        <translation>无效的终端地址(%1)。</translation>
    </message>
    <message>
        <source>The endpoint upgrade failed(%1).</source>
        <translation>终端升级失败(%1)。</translation>
    </message>
    <message>
        <source>The following device serial numbers have been assigned:%1(%2)</source>
        <translation>以下设备序列号已被分配：%1(%2)</translation>
    </message>
    <message>
        <source>The user does not exist(%1).</source>
        <translation>用户不存在(%1)。</translation>
    </message>
    <message>
        <source>The user already exists(%1).</source>
        <translation>用户已存在(%1)。</translation>
    </message>
    <message>
        <source>Invalid user name(%1).</source>
        <translation>无效的用户名(%1)。</translation>
    </message>
    <message>
        <source>Invalid email address(%1).</source>
        <translation>无效的邮箱地址(%1)。</translation>
    </message>
    <message>
        <source>Invalid mobile number(%1).</source>
        <translation>无效的手机号(%1)。</translation>
    </message>
    <message>
        <source>The email address is already in use(%1).</source>
        <translation>邮箱地址已被使用(%1)。</translation>
    </message>
    <message>
        <source>Original password is wrong(%1).</source>
        <translation>原密码错误(%1)。</translation>
    </message>
    <message>
        <source>The new password does not meet the password rules(%1).</source>
        <translation>新密码不符合密码规则(%1)。</translation>
    </message>
    <message>
        <source>The new password must differ from the old one(%1).</source>
        <translation>新密码不能与旧密码相同(%1)。</translation>
    </message>
    <message>
        <source>The mobile number is already in use(%1).</source>
        <translation>手机号已被使用(%1)。</translation>
    </message>
    <message>
        <source>The user has been disabled(%1).</source>
        <translation>用户已被停用(%1)。</translation>
    </message>
    <message>
        <source>No permission for this user(%1).</source>
        <translation>无权操作此用户(%1)。</translation>
    </message>
    <message>
        <source>The number of users has reached the limit(%1).</source>
        <translation>用户数量已达上限(%1)。</translation>
    </message>
    <message>
        <source>Invalid display name(%1).</source>
        <translation>无效的显示名称(%1)。</translation>
    </message>
    <message>
        <source>The user picture could not be saved(%1).</source>
        <translation>无法保存用户头像(%1)。</translation>
    </message>
    <message>
        <source>This company does not exist(%1).</source>
        <translation>该企业不存在(%1)。</translation>
    </message>
    <message>
        <source>The company already exists(%1).</source>
        <translation>企业已存在(%1)。</translation>
    </message>
    <message>
        <source>Invalid company domain name(%1).</source>
        <translation>无效的企业域名(%1)。</translation>
    </message>
    <message>
        <source>The company has been disabled(%1).</source>
        <translation>企业已被停用(%1)。</translation>
    </message>
    <message>
        <source>The number of companies has reached the limit(%1).</source>
        <translation>企业数量已达上限(%1)。</translation>
    </message>
    <message>
        <source>The company's validity period has expired. Please contact your administrator.(%1).</source>
        <translation>企业有效期已过，请联系管理员。(%1)。</translation>
    </message>
    <message>
        <source>The agent does not exist(%1).</source>
        <translation>坐席不存在(%1)。</translation>
    </message>
    <message>
        <source>The agent already exists(%1).</source>
        <translation>坐席已存在(%1)。</translation>
    </message>
    <message>
        <source>The agent is offline(%1).</source>
        <translation>坐席离线(%1)。</translation>
    </message>
    <message>
        <source>The agent is busy(%1).</source>
        <translation>坐席忙(%1)。</translation>
    </message>
    <message>
        <source>Invalid agent(%1).</source>
        <translation>无效的坐席(%1)。</translation>
    </message>
    <message>
        <source>This meeting room is already expired(%1).</source>
        <translation>该会议室已过期(%1)。</translation>
    </message>
    <message>
        <source>Not found applicable room(%1).</source>
        <translation>未找到可用的会议室(%1)。</translation>
    </message>
    <message>
        <source>The meeting room does not exist(%1).</source>
        <translation>会议室不存在(%1)。</translation>
    </message>
    <message>
        <source>The meeting room has been disabled(%1).</source>
        <translation>会议室已被停用(%1)。</translation>
    </message>
    <message>
        <source>Invalid meeting room capacity(%1).</source>
        <translation>无效的会议室容量(%1)。</translation>
    </message>
    <message>
        <source>Invalid meeting room number(%1).</source>
        <translation>无效的会议室号码(%1)。</translation>
    </message>
    <message>
        <source>The meeting room number is already in use(%1).</source>
        <translation>会议室号码已被使用(%1)。</translation>
    </message>
    <message>
        <source>The department does not exist(%1).</source>
        <translation>部门不存在(%1)。</translation>
    </message>
    <message>
        <source>The department already exists(%1).</source>
        <translation>部门已存在(%1)。</translation>
    </message>
    <message>
        <source>ACS configuration not valid(%1).</source>
        <translation>ACS 配置无效(%1)。</translation>
    </message>
    <message>
        <source>The WeChat account has not yet been bound to any user(%1).</source>
        <translation>该微信账号尚未绑定任何用户(%1)。</translation>
    </message>
    <message>
        <source>The check-in does not exist(%1).</source>
        <translation>签到不存在(%1)。</translation>
    </message>
    <message>
        <source>You can only sign in once(%1).</source>
        <translation>您只能签到一次(%1)。</translation>
    </message>
    <message>
        <source>The check-in has ended(%1).</source>
        <translation>签到已结束(%1)。</translation>
    </message>
    <message>
        <source>Incorrect account or password. If login fails 5 times, your account will be locked(%1).</source>
        <translation>账号或密码错误。登录失败 5 次账号将被锁定(%1)。</translation>
    </message>
    <message>
        <source>Incorrect account or password. If login fails 5 times, your account will be locked. Please confirm company domain name(%1).</source>
        <translation>账号或密码错误。登录失败 5 次账号将被锁定。请确认企业域名(%1)。</translation>
    </message>
    <message>
        <source>Some device serial numbers have already been assigned(%1).</source>
        <translation>部分设备序列号已被分配(%1)。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Switch to video mode failed.</source>
        <translation>切换到视频模式失败。</translation>
    </message>
    <message>
        <source>Session expired, please login again(%1).</source>
        <translation>会话已过期，请重新登录(%1)。</translation>
    </message>
    <message>
        <source>Server error, code: %1</source>
        <translation>服务器错误，错误码：%1</translation>
    </message>
    <message>
        <source>Invalid meeting ID.</source>
        <translation>无效的会议号。</translation>
    </message>
    <message>
        <source>Incorrect account or password.</source>
        <translation>账号或密码错误。</translation>
    </message>
    <message>
        <source>Failed to log in(%1).</source>
        <translation>登录失败(%1)。</translation>
    </message>
    <message>
        <source>Call error, code: %1</source>
        <translation>呼叫错误，错误码：%1</translation>
    </message>
    <message>
        <source>Unknown error(%1_%2)</source>
        <translation>未知错误(%1_%2)</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinConfDisplayNameDlg</name>
    <message>
        <source>Join meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>加入</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Display name</source>
        <translation>显示名称</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CHomeDlg</name>
    <message>
        <source>Vymora - Home</source>
        <translation>Vymora - 首页</translation>
    </message>
    <message>
        <source>Vymora</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Join meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>Meeting ID</source>
        <translation>会议号</translation>
    </message>
    <message>
        <source>Meeting password</source>
        <translation>会议密码</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutBackgroundDlg</name>
    <message>
        <source>Vymora - Meeting</source>
        <translation>Vymora - 会议</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>离开会议</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>In meeting %1</source>
        <translation>会议中 %1</translation>
    </message>
    <message>
        <source>Video frames received: %1</source>
        <translation>已收到视频帧：%1</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Camera preview</source>
        <translation>摄像头预览</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CContainerSettingsFormWidget</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChatDlg</name>
    <message>
        <source>Chat</source>
        <translation>聊天</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebBrowserWrapperForm</name>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyHeadpicDlg</name>
    <message>
        <source>Profile Picture</source>
        <translation>头像</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyInfoDlg</name>
    <message>
        <source>My Information</source>
        <translation>我的信息</translation>
    </message>
    <message>
        <source>Profile Picture</source>
        <translation>头像</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
